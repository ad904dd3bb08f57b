// Fuzz target: reading an OBJ model and its materials, and turning it into triangle lists, from memory.
//
// The input is an OBJ text, then a zero byte, then an MTL text that every "mtllib" line of the OBJ text
// reads. Textures get made-up names. Beyond staying within bounds, the lists must keep their promises:
// indices that count 0, 1, 2, ..., every triangle in exactly one material group, the groups in ascending
// name order, each group's material the first of its name, no texture released that was not handed
// out or released twice, and every face index resolved: a relative (negative) one within the records of
// its kind read before its face, or far beyond every list, never wrapped into the range between.
#include "objFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Enough for several libraries per model without letting one input parse its MTL text thousands of times.
constexpr int kMaxLibraryReads = 8;

} // namespace

static void prv_checkCounting(const std::vector<ncomponents::VertexHolder>& vertices, const std::vector<unsigned int>& indices)
{
    if (vertices.size() != indices.size() || vertices.size() % 3 != 0)
        std::abort();
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] != i)
            std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view objText = input.substr(0, split);
    const std::string_view mtlText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> texcoords;
    std::vector<glm::vec3> normals;
    std::vector<ncomponents::Face> faces;
    std::vector<ncomponents::Material> materials;

    unsigned int nextTexture = 1;
    std::set<unsigned int> liveTextures;
    const auto loadTexture = [&](const std::string& name) -> unsigned int {
        if (name.empty())
            std::abort(); // the reader hands over a word, never nothing
        // Every third image "fails", as a missing or broken one would.
        if (nextTexture % 3 == 0)
        {
            ++nextTexture;
            return 0;
        }
        liveTextures.insert(nextTexture);
        return nextTexture++;
    };
    const auto releaseTexture = [&](unsigned int texture) {
        if (liveTextures.erase(texture) != 1)
            std::abort();
    };

    int libraryReads = 0;
    ncomponents::readOBJText(objText, ncomponents::OBJGeometry{positions, texcoords, normals, faces},
                             [&](const std::string& libraryName) {
                                 if (libraryName.empty())
                                     std::abort();
                                 if (libraryReads++ < kMaxLibraryReads)
                                     ncomponents::readMTLText(mtlText, materials, loadTexture, releaseTexture);
                             });

    // Positive indices lie below 2^31 - 1; relative ones resolve below the list's size, which the fuzzer's
    // inputs keep far below that; index 0 and what reaches before the first record name nothing at all.
    for (const ncomponents::Face& face : faces)
        for (const std::vector<unsigned int>* list : {&face.vertexIndices, &face.texcoordIndices, &face.normalIndices})
            for (const unsigned int index : *list)
                if (index >= 2147483647u && index != 4294967295u)
                    std::abort();

    // What the materials still name is exactly what is live: nothing leaked, nothing named twice.
    std::set<unsigned int> named;
    for (const ncomponents::Material& material : materials)
        if (material.diffuseTextureId != 0 && !named.insert(material.diffuseTextureId).second)
            std::abort();
    if (named != liveTextures)
        std::abort();

    std::vector<ncomponents::VertexHolder> vertices;
    std::vector<unsigned int> indices;
    ncomponents::triangulateFaces(faces, positions, texcoords, normals, vertices, indices);
    prv_checkCounting(vertices, indices);

    std::vector<ncomponents::MaterialGroup> groups;
    ncomponents::groupFacesByMaterial(faces, positions, texcoords, normals, materials, groups);
    std::size_t grouped = 0;
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        const ncomponents::MaterialGroup& group = groups[g];
        prv_checkCounting(group.vertices, group.indices);
        if (group.vertices.empty())
            std::abort();
        if (g > 0 && !(groups[g - 1].materialName < group.materialName))
            std::abort();
        const ncomponents::Material* first = nullptr;
        for (const ncomponents::Material& material : materials)
            if (material.name == group.materialName)
            {
                first = &material;
                break;
            }
        if (group.material != first)
            std::abort();
        grouped += group.vertices.size();
    }
    if (grouped != vertices.size())
        std::abort();

    // The directory part of any name is a prefix of it, or ".".
    const std::string path(objText.substr(0, 256));
    const std::string directory = ncomponents::directoryOf(path);
    if (directory != "." && path.compare(0, directory.size(), directory) != 0)
        std::abort();
    return 0;
}
