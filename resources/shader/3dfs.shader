#version 300 es
// Model surfaces: the material's texture, else its colour, else the object colour, lit by one point light
// (ambient, diffuse and a little specular). Faces are lit from whichever side the eye is on, and corners
// without a normal in the file are drawn evenly lit instead of black.
precision mediump float;

in vec3 fragPos;
in vec3 normal;
in vec2 texCoord;

uniform vec3 lightPos;
uniform vec3 lightColor;
uniform vec3 viewPos;
uniform vec3 objectColor;
uniform vec3 materialColor;
uniform bool hasMaterialColor;
uniform bool hasTexture;
uniform sampler2D diffuseTexture;

out vec4 fragColor;

void main()
{
    vec3 base = objectColor;
    if (hasTexture)
        base = texture(diffuseTexture, texCoord).rgb;
    else if (hasMaterialColor)
        base = materialColor;

    vec3 viewDir = normalize(viewPos - fragPos);
    float normalLength = length(normal);
    if (normalLength < 1e-6)
    {
        fragColor = vec4(min(base * 0.85 * lightColor, vec3(1.0)), 1.0);
        return;
    }
    vec3 n = normal / normalLength;
    if (dot(n, viewDir) < 0.0)
        n = -n;

    vec3 lightDir = normalize(lightPos - fragPos);
    float diffuse = max(dot(n, lightDir), 0.0);
    float specular = pow(max(dot(n, normalize(lightDir + viewDir)), 0.0), 32.0);

    vec3 lit = base * (0.3 + 0.7 * diffuse) * lightColor + 0.25 * specular * lightColor;
    fragColor = vec4(min(lit, vec3(1.0)), 1.0);
}
