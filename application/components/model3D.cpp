// One loaded model: reading it into a loader of its own, its triangle lists on the CPU and in GPU buffer
// pairs, and drawing it material by material. Main thread only, with the GL context current.
#include "model3D.h"

#include "lineWriter.h"
#include "openGLVertexIndexBuffer.h"
#include "shader.h"

#include <GLES3/gl3.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>
#include <limits>
#include <utility>

namespace ncomponents
{

// Reorders the three components; mapping 3 turns (1, 2, 3) into (2, 3, 1), and 0 or any value
// outside 1..5 leaves the vector as it is.
static glm::vec3 prv_permute(const glm::vec3& v, int mapping)
{
    switch (mapping)
    {
    case 1:
        return {v.x, v.z, v.y};
    case 2:
        return {v.y, v.x, v.z};
    case 3:
        return {v.y, v.z, v.x};
    case 4:
        return {v.z, v.x, v.y};
    case 5:
        return {v.z, v.y, v.x};
    default:
        return v;
    }
}

static void prv_permuteVertices(std::vector<VertexHolder>& vertices, int mapping)
{
    for (VertexHolder& vertex : vertices)
    {
        // Positions and normals get the same permutation, and the renormalising makes each nonzero
        // normal unit length even when the file gave it another length.
        vertex.position = prv_permute(vertex.position, mapping);
        const glm::vec3 normal = prv_permute(vertex.normal, mapping);
        // A corner without a normal keeps the zero normal instead of becoming not-a-number.
        const float length = glm::length(normal);
        vertex.normal = length > 0.0f ? normal / length : normal;
    }
}

Model3D::Model3D()
    : vertexIndexBuffer(std::make_unique<nrender::OpenGLVertexIndexBuffer>()),
      loader(std::make_unique<OBJLoader>())
{
}

Model3D::~Model3D()
{
    // deleteBuffers returns at once when nothing was uploaded.
    deleteBuffers();
}

void Model3D::update(nshaders::Shader*) {}

bool Model3D::loadModel(const std::string& objPath, const std::string& mtlPath)
{
    // Into a loader of its own, so that a file that cannot be read leaves the model on screen, its
    // textures and the groups' material pointers exactly as they were.
    auto freshLoader = std::make_unique<OBJLoader>();
    // A failed read returns before any member is touched.
    if (!freshLoader->loadModel(objPath, mtlPath))
    {
        writeLine(std::cerr, "Failed to load 3D model: " + objPath);
        return false;
    }

    std::vector<VertexHolder> freshVertices;
    std::vector<unsigned int> freshIndices;
    std::vector<OBJLoader::MaterialGroup> freshGroups;
    // Two forms of the same triangles: one combined list for render and renderWithTextures, and
    // one group per material for renderByMaterial.
    freshLoader->generateRenderData(freshVertices, freshIndices);
    freshLoader->generateRenderDataByMaterial(freshGroups);

    // The old groups point into the old loader's materials: both go together, and the old textures with it.
    vertices = std::move(freshVertices);
    indices = std::move(freshIndices);
    materialGroups = std::move(freshGroups);
    loader = std::move(freshLoader);
    loaded = true;

    // A model with no vertices keeps the bounding box of the one before.
    if (!vertices.empty())
        computeBoundingBox();
    if (!vertices.empty() && !indices.empty())
        createBuffers();
    return true;
}

void Model3D::computeBoundingBox()
{
    // Starting from the largest float and its negative lets the first vertex set both corners.
    const float largest = std::numeric_limits<float>::max();
    aabbMin = glm::vec3(largest);
    aabbMax = glm::vec3(-largest);
    for (const VertexHolder& vertex : vertices)
    {
        aabbMin = glm::min(aabbMin, vertex.position);
        aabbMax = glm::max(aabbMax, vertex.position);
    }
}

void Model3D::createBuffers()
{
    if (!loaded || vertices.empty() || indices.empty())
        return;
    // A second upload first releases the combined pair and every per-material pair.
    if (buffersCreated)
        deleteBuffers();

    vertexIndexBuffer->createBuffers(vertices, indices);
    // Pair i is built from group i, and renderByMaterial matches them by that index.
    materialBuffers.clear();
    for (const OBJLoader::MaterialGroup& group : materialGroups)
    {
        auto buffer = std::make_unique<nrender::OpenGLVertexIndexBuffer>();
        buffer->createBuffers(group.vertices, group.indices);
        materialBuffers.push_back(std::move(buffer));
    }
    // Also when the pair refused a list (it said why); that pair then stays empty.
    buffersCreated = true;
}

void Model3D::deleteBuffers()
{
    if (!buffersCreated || !vertexIndexBuffer)
        return;
    vertexIndexBuffer->deleteBuffers();
    for (const auto& buffer : materialBuffers)
        if (buffer)
            buffer->deleteBuffers();
    materialBuffers.clear();
    buffersCreated = false;
}

void Model3D::updateBuffers()
{
    // Before a successful load there is nothing to upload.
    if (loaded)
        createBuffers();
}

void Model3D::render(const glm::mat4&, const glm::mat4&, const glm::mat4&)
{
    if (!loaded || !buffersCreated || indices.empty())
        return;
    bind();
    vertexIndexBuffer->draw(static_cast<int>(indices.size()));
    unbind();
}

void Model3D::renderWithTextures(const glm::mat4&, const glm::mat4&, const glm::mat4&, nshaders::Shader* shader)
{
    if (!loaded || !buffersCreated || indices.empty() || shader == nullptr)
        return;
    bind();

    // The combined draw has one texture: the first material in the loader's list that has one,
    // whatever material each triangle uses.
    unsigned int texture = 0;
    for (const Material& material : loader->getMaterials())
        if (material.diffuseTextureId != 0)
        {
            texture = material.diffuseTextureId;
            break;
        }
    const bool found = texture != 0;
    // Written even when false, so that the value from an earlier draw with the same shader does
    // not stay in force.
    shader->setBool(found, "hasTexture");
    if (found)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        shader->setInt(0, "diffuseTexture");
    }
    vertexIndexBuffer->draw(static_cast<int>(indices.size()));
    if (found)
        glBindTexture(GL_TEXTURE_2D, 0);
    unbind();
}

void Model3D::renderByMaterial(const glm::mat4&, const glm::mat4&, const glm::mat4&, nshaders::Shader* shader)
{
    if (!loaded || !buffersCreated || materialGroups.empty() || shader == nullptr)
        return;
    // Only groups that have a pair at the same index are drawn.
    const std::size_t count = std::min(materialGroups.size(), materialBuffers.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const OBJLoader::MaterialGroup& group = materialGroups[i];
        nrender::VertexIndexBuffer* buffer = materialBuffers[i].get();
        if (buffer == nullptr || group.indices.empty())
            continue;

        bool hasTexture = false;
        bool hasMaterialColor = false;
        unsigned int texture = 0;
        // A group without a material keeps both flags false and this 0.8 grey; with one, a texture
        // wins over the diffuse colour.
        glm::vec3 colour(0.8f);
        if (group.material != nullptr)
        {
            if (group.material->diffuseTextureId != 0)
            {
                hasTexture = true;
                texture = group.material->diffuseTextureId;
            }
            else
            {
                hasMaterialColor = true;
                colour = group.material->diffuse;
            }
        }
        shader->setBool(hasTexture, "hasTexture");
        shader->setBool(hasMaterialColor, "hasMaterialColor");
        // The colour is written for every group, so none inherits the previous group's value.
        shader->setVec3(colour, "materialColor");
        if (hasTexture)
        {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            shader->setInt(0, "diffuseTexture");
        }
        buffer->bind();
        buffer->draw(static_cast<int>(group.indices.size()));
        buffer->unbind();
        // Texture unit 0 is left with no 2D texture after each textured group.
        if (hasTexture)
            glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void Model3D::bind()
{
    if (buffersCreated && vertexIndexBuffer)
        vertexIndexBuffer->bind();
}

void Model3D::unbind()
{
    if (buffersCreated && vertexIndexBuffer)
        vertexIndexBuffer->unbind();
}

glm::mat4 Model3D::getModelMatrix() const
{
    // Translation only: no rotation or scale enters the model matrix.
    return glm::translate(glm::mat4(1.0f), position);
}

void Model3D::setPosition(const glm::vec3& value)
{
    // Only the matrix changes; the vertices and bounding box stay in model coordinates.
    position = value;
}

void Model3D::remapAxes(int mapping)
{
    if (!loaded)
        return;
    // The remainder keeps the dividend's sign; adding 6 brings negative mappings into 0..5.
    const int permutation = ((mapping % 6) + 6) % 6;
    // Vertices are permuted in place, so calls compound: mapping 1 applied twice restores the
    // original order. By the line above, -1 becomes 5 and 7 becomes 1.
    prv_permuteVertices(vertices, permutation);
    for (OBJLoader::MaterialGroup& group : materialGroups)
        prv_permuteVertices(group.vertices, permutation);
    if (!vertices.empty())
        computeBoundingBox();
    // Uploads the permuted lists so the GPU copy matches; createBuffers returns without uploading
    // when either combined list is empty.
    createBuffers();
}

float Model3D::getBoundingRadius() const
{
    // Half the box diagonal: corners (0, 0, 0) and (2, 4, 6) give sqrt(56) / 2, about 3.74.
    return glm::length(aabbMax - aabbMin) / 2.0f;
}

} // namespace ncomponents
