// Reading a model's files, and the textures of its materials: each image file decoded and uploaded once
// per load and shared by the materials that name it, within the load's size and memory limits. Main
// thread only, with the GL context current.
#include "objLoader.h"

#include "lineWriter.h"
#include "objFormat.h"
#include "regularFile.h"
#include "textureImage.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace ncomponents
{

namespace
{

// The largest model and material files read. A model of this size holds millions of triangles, far
// beyond what the GPU buffers draw; a material file of this size holds some hundred thousand materials.
constexpr std::size_t kMaxOBJBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxMTLBytes = std::size_t{16} << 20;

} // namespace

// The largest texture side taken: the target boards' limit, or less when this GL takes less.
static int prv_largestTextureSide()
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest > 0 ? std::min<int>(largest, OBJLoader::kMaxTextureSide) : OBJLoader::kMaxTextureSide;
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

// What follows a file's name in its failure line: nothing when it is simply missing.
static std::string prv_why(FileRead read, const std::string& reason)
{
    return read == FileRead::Refused ? " (" + reason + ")" : "";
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
    std::string reason;
    const FileRead read = readRegularFile(objPath, kMaxOBJBytes, text, reason);
    if (read != FileRead::Read)
    {
        writeLine(std::cerr, "Failed to open OBJ file: " + objPath + prv_why(read, reason));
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
    std::string reason;
    const FileRead read = readRegularFile(path, kMaxMTLBytes, text, reason);
    if (read != FileRead::Read)
    {
        writeLine(std::cerr, "Failed to open MTL file: " + path + prv_why(read, reason));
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
    // instead of throwing. A link loop is something there, which the reader below refuses and says why.
    std::error_code error;
    if ((!std::filesystem::exists(path, error) || error) && error != std::errc::too_many_symbolic_link_levels)
    {
        writeLine(std::cerr, "Texture file not found: " + path);
        return 0;
    }

    // Read here rather than by the decoder, so that only a regular file is ever opened: a FIFO or a
    // device named as a texture would block the open or never end. A file larger than the whole budget
    // could never be taken, so it is not read.
    std::string encoded;
    std::string reason;
    const FileRead read =
        readRegularFile(path, static_cast<std::size_t>(kTextureBudgetBytes), encoded, reason);
    if (read == FileRead::Missing)
    {
        writeLine(std::cerr, "Texture file not found: " + path);
        return 0;
    }
    if (read == FileRead::Refused)
    {
        prv_reportTextureFailure(path, reason);
        return 0;
    }

    // Decoded only when its header passes the side and budget checks.
    TextureImage image;
    const bool decoded = decodeTextureImage(encoded, prv_largestTextureSide(),
                                            TextureBudget{kTextureBudgetBytes, textureBytes}, image, reason);
    std::string().swap(encoded);
    if (!decoded)
    {
        prv_reportTextureFailure(path, reason);
        return 0;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0)
    {
        writeLine(std::cerr, "Failed to generate texture ID");
        return 0;
    }
    textureBytes += image.chargedBytes;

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
    const GLenum format = prv_pixelFormat(image.channels);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format,
                 GL_UNSIGNED_BYTE, image.pixels.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);

    glGenerateMipmap(GL_TEXTURE_2D);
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
