#version 300 es
// Scene view, vertex stage: positions pass through unchanged, the second vector is the vertex colour.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColor;
layout(location = 2) in vec2 aTexCoord;

out vec3 vColor;
out vec2 vTexCoord;

void main()
{
    vColor = aColor;
    vTexCoord = aTexCoord;
    gl_Position = vec4(aPosition, 1.0);
}
