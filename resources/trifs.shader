#version 300 es
// Scene view, fragment stage: the interpolated vertex colour, opaque.
precision mediump float;

in vec3 vColor;
in vec2 vTexCoord;

out vec4 fragColor;

void main()
{
    fragColor = vec4(vColor, 1.0);
}
