#version 300 es
// Axis lines: position and the line's colour (carried where model vertices carry their normal).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColor;
layout(location = 2) in vec2 aTexCoord;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec3 color;

void main()
{
    color = aColor;
    gl_Position = projection * view * model * vec4(aPos, 1.0);
}
