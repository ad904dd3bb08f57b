// Reading a model's files, and the textures of its materials: each image file decoded and uploaded once
// per load and shared by the materials that name it, within the load's size and memory limits. Main
// thread only, with the GL context current.
#include "objLoader.h"

#include "lineWriter.h"
#include "objFormat.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <iostream>
#include <string>
#include <set>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace ncomponents
{

// The decoder may fail without a reason: null (nothing has failed on this thread before) or empty (a GIF
// that ends before its first frame).
static const char* prv_failureReason()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr && reason[0] != '\0' ? reason : "unknown";
}

// The largest texture side taken: the target boards' limit, or less when this GL takes less.
static int prv_largestTextureSide()
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest > 0 ? std::min<int>(largest, OBJLoader::kMaxTextureSide) : OBJLoader::kMaxTextureSide;
}

// What an image of this size takes of the texture budget.
static std::uint64_t prv_textureBytes(int width, int height)
{
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u;
}

static GLenum prv_pixelFormat(int channels)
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

static void prv_reportTextureFailure(const std::string& path, const std::string& reason)
{
    writeLine(std::cerr, "STB failed to load texture: " + path);
    writeLine(std::cerr, "STB error: " + reason);
}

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
        writeLine(std::cerr, "Failed to open OBJ file: " + objPath);
        return false;
    }

    const std::string directory = getDirectory(objPath);
    // A library that this file names again (by any path) adds nothing but copies, and a few kilobytes
    // naming it over and over would multiply its materials and textures past any memory: read once.
    std::set<std::pair<dev_t, ino_t>> librariesRead;
    readOBJText(text, OBJGeometry{positions, texcoords, normals, faces}, [&](const std::string& libraryName) {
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
        writeLine(std::cerr, "Failed to open MTL file: " + path);
        return false;
    }

    const std::string directory = getDirectory(path);
    readMTLText(
        text, materials, [&](const std::string& imageName) { return acquireTexture(directory + "/" + imageName); },
        [&](unsigned int texture) { releaseTexture(texture); });
    return true;
}

unsigned int OBJLoader::acquireTexture(const std::string& path)
{
    // The file itself, however it is spelt: "a.png" and "./a.png" are one image.
    struct stat info
    {
    };
    const bool known = ::stat(path.c_str(), &info) == 0;
    if (known)
        for (SharedTexture& texture : textures)
            if (texture.device == static_cast<std::uint64_t>(info.st_dev) &&
                texture.inode == static_cast<std::uint64_t>(info.st_ino))
            {
                ++texture.users;
                return texture.id;
            }

    const unsigned int id = loadTexture(path);
    if (id != 0)
        textures.push_back(SharedTexture{known ? static_cast<std::uint64_t>(info.st_dev) : 0,
                                         known ? static_cast<std::uint64_t>(info.st_ino) : 0, id, 1});
    return id;
}

void OBJLoader::releaseTexture(unsigned int id)
{
    for (auto texture = textures.begin(); texture != textures.end(); ++texture)
        if (texture->id == id)
        {
            if (--texture->users == 0)
            {
                glDeleteTextures(1, &texture->id);
                textures.erase(texture);
            }
            return;
        }
}

unsigned int OBJLoader::loadTexture(const std::string& path)
{
    // The error_code form: a name too long or a directory that may not be searched counts as not found
    // instead of throwing.
    std::error_code error;
    if (!std::filesystem::exists(path, error) || error)
    {
        writeLine(std::cerr, "Texture file not found: " + path);
        return 0;
    }

    stbi_set_flip_vertically_on_load(1);

    // Read here rather than by the decoder, so that only a regular file is ever opened: a FIFO or a
    // device named as a texture would block the open or never end.
    std::string encoded;
    const bool readable = readRegularFile(path, encoded);
    if (!readable || encoded.size() > static_cast<std::size_t>(INT_MAX))
    {
        prv_reportTextureFailure(path, readable ? "file too large" : "can't fopen");
        return 0;
    }

    // Sized from the header before decoding: a few compressed bytes can claim gigabytes of pixels.
    int width = 0;
    int height = 0;
    int channels = 0;
    const int largest = prv_largestTextureSide();
    const bool sized = stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                                             static_cast<int>(encoded.size()), &width, &height, &channels) != 0;
    const std::string tooLarge = "image larger than " + std::to_string(largest) + " pixels a side";
    const std::string overBudget =
        "textures of this model over " + std::to_string(kTextureBudgetBytes >> 20) + " MB";
    if (sized && (width > largest || height > largest))
    {
        prv_reportTextureFailure(path, tooLarge);
        return 0;
    }
    if (sized && textureBytes + prv_textureBytes(width, height) > kTextureBudgetBytes)
    {
        prv_reportTextureFailure(path, overBudget);
        return 0;
    }

    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                                            static_cast<int>(encoded.size()), &width, &height, &channels, 0);
    std::string().swap(encoded);
    if (pixels == nullptr)
    {
        prv_reportTextureFailure(path, prv_failureReason());
        return 0;
    }
    // The header may not have told: the decoded size is checked as well.
    if (width > largest || height > largest || textureBytes + prv_textureBytes(width, height) > kTextureBudgetBytes)
    {
        stbi_image_free(pixels);
        prv_reportTextureFailure(path, width > largest || height > largest ? tooLarge : overBudget);
        return 0;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0)
    {
        writeLine(std::cerr, "Failed to generate texture ID");
        stbi_image_free(pixels);
        return 0;
    }
    textureBytes += prv_textureBytes(width, height);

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
    // From the loader's own list: materials that share an image name it more than once.
    for (const SharedTexture& texture : textures)
        glDeleteTextures(1, &texture.id);
    textures.clear();
    textureBytes = 0;
    materials.clear();
}

} // namespace ncomponents
