#version 300 es
// Model vertices: position, normal and texture coordinate in the program's vertex record.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec3 fragPos;
out vec3 normal;
out vec2 texCoord;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    fragPos = world.xyz;
    // The model matrix only turns and moves (no scale), so its rotation part turns normals too.
    normal = mat3(model) * aNormal;
    texCoord = aTexCoord;
    gl_Position = projection * view * world;
}
