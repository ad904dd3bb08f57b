#include "objLoader.h"

#include "objFormat.h"

#include <GLES3/gl3.h>
#include <climits>
#include <filesystem>
#include <iostream>
#include <set>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace ncomponents
{

namespace
{

// The decoder may fail without a reason: null (nothing has failed on this thread before) or empty (a GIF
// that ends before its first frame). Streaming a null pointer would also silence the error stream.
const char* prv_failureReason()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr && reason[0] != '\0' ? reason : "unknown";
}

// The largest texture side GL takes, or a common limit when it does not say.
int prv_largestTextureSide()
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest > 0 ? largest : 16384;
}

GLenum prv_pixelFormat(int channels)
{
    switch (channels)
    {
    case 1:
        return GL_LUMINANCE;
    case 2:
        return GL_LUMINANCE_ALPHA;
    case 3:
        return GL_RGB;
    default:
        return GL_RGBA;
    }
}

} // namespace

OBJLoader::~OBJLoader()
{
    clear();
}

bool OBJLoader::loadModel(const std::string& objPath, const std::string& mtlPath)
{
    clear();

    std::string text;
    if (!readRegularFile(objPath, text))
    {
        std::cerr << "Failed to open OBJ file: " << objPath << std::endl;
        return false;
    }

    const std::string directory = getDirectory(objPath);
    // A library that this file names again (by any path) adds nothing but copies, and a few kilobytes
    // naming it over and over would multiply its materials and textures past any memory: read once.
    std::set<std::pair<dev_t, ino_t>> librariesRead;
    readObjText(text, ObjGeometry{positions, texcoords, normals, faces}, [&](const std::string& libraryName) {
        const std::string path = directory + "/" + libraryName;
        struct stat info
        {
        };
        if (::stat(path.c_str(), &info) == 0 && !librariesRead.emplace(info.st_dev, info.st_ino).second)
            return;
        loadMTL(path);
    });
    // The records keep what they need; the text can go before any further file is read.
    std::string().swap(text);

    if (!mtlPath.empty())
        loadMTL(mtlPath);
    return true;
}

bool OBJLoader::loadMTL(const std::string& path)
{
    std::string text;
    if (!readRegularFile(path, text))
    {
        std::cerr << "Failed to open MTL file: " << path << std::endl;
        return false;
    }

    const std::string directory = getDirectory(path);
    readMtlText(
        text, materials,
        [&](const std::string& imageName) { return loadTexture(directory + "/" + imageName); },
        [](unsigned int texture) { glDeleteTextures(1, &texture); });
    return true;
}

unsigned int OBJLoader::loadTexture(const std::string& path)
{
    // The error_code form: a name too long or a directory that may not be searched counts as not found
    // instead of throwing.
    std::error_code error;
    if (!std::filesystem::exists(path, error) || error)
    {
        std::cerr << "Texture file not found: " << path << std::endl;
        return 0;
    }

    stbi_set_flip_vertically_on_load(1);

    // Read here rather than by the decoder, so that only a regular file is ever opened: a FIFO or a
    // device named as a texture would block the open or never end.
    std::string encoded;
    const bool readable = readRegularFile(path, encoded);
    if (!readable || encoded.size() > static_cast<std::size_t>(INT_MAX))
    {
        std::cerr << "STB failed to load texture: " << path << std::endl;
        std::cerr << "STB error: " << (readable ? "file too large" : "can't fopen") << std::endl;
        return 0;
    }

    // Sized from the header before decoding: an image GL cannot hold would only leave an empty texture
    // and a GL error behind, and a few compressed bytes can claim gigabytes of pixels.
    int width = 0;
    int height = 0;
    int channels = 0;
    const int largest = prv_largestTextureSide();
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()), static_cast<int>(encoded.size()),
                              &width, &height, &channels) != 0 &&
        (width > largest || height > largest))
    {
        std::cerr << "STB failed to load texture: " << path << std::endl;
        std::cerr << "STB error: image larger than " << largest << " pixels a side" << std::endl;
        return 0;
    }

    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                                            static_cast<int>(encoded.size()), &width, &height, &channels, 0);
    std::string().swap(encoded);
    if (pixels == nullptr)
    {
        std::cerr << "STB failed to load texture: " << path << std::endl;
        std::cerr << "STB error: " << prv_failureReason() << std::endl;
        return 0;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0)
    {
        std::cerr << "Failed to generate texture ID" << std::endl;
        stbi_image_free(pixels);
        return 0;
    }

    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // The decoder packs rows tightly; with GL's default 4-byte row alignment a 1-, 2- or 3-channel row
    // whose length is not a multiple of 4 would be read skewed and past the end of the pixels.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = prv_pixelFormat(channels);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);

    glGenerateMipmap(GL_TEXTURE_2D);
    stbi_image_free(pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

std::string OBJLoader::getDirectory(const std::string& path) const
{
    return directoryOf(path);
}

void OBJLoader::generateRenderData(std::vector<VertexHolder>& vertices, std::vector<unsigned int>& indices) const
{
    triangulateFaces(faces, positions, texcoords, normals, vertices, indices);
}

void OBJLoader::generateRenderDataByMaterial(std::vector<MaterialGroup>& groups) const
{
    groupFacesByMaterial(faces, positions, texcoords, normals, materials, groups);
}

void OBJLoader::clear()
{
    positions.clear();
    texcoords.clear();
    normals.clear();
    faces.clear();
    for (const Material& material : materials)
        if (material.diffuseTextureId != 0)
            glDeleteTextures(1, &material.diffuseTextureId);
    materials.clear();
}

} // namespace ncomponents
