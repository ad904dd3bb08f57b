// Reading the OBJ and MTL subsets from text and fan-triangulating faces, without GL or an image decoder,
// so that the fuzz build takes this file alone. Any thread, on its own lists.
//
// Index of this file:
// [SECTION] Paths
// [SECTION] Lines, fields and numbers
// [SECTION] Triangulation
// [SECTION] OBJ and MTL text
#include "objFormat.h"

#include <cstdint>
#include <limits>
#include <map>
#include <sstream>

namespace ncomponents
{

namespace
{

// Every face keeps a copy of its material's name, so a name of any length before many short "f" lines
// would hold the file's size times itself in memory: a few hundred kilobytes could ask for gigabytes.
// Names are cut to a length far beyond any real material's, "usemtl" and "newmtl" alike, so that a face
// still finds its material.
constexpr std::size_t kMaxMaterialNameBytes = 256;

// What index 0 and a relative index before the first record become: far beyond any list.
constexpr unsigned int kMissingIndex = 4294967295u;

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Paths
//-----------------------------------------------------------------------------

std::string directoryOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return ".";
    return path.substr(0, separator);
}

//-----------------------------------------------------------------------------
// [SECTION] Lines, fields and numbers
//-----------------------------------------------------------------------------

static std::string prv_materialName(const std::string& word)
{
    return word.substr(0, kMaxMaterialNameBytes);
}

// Calls `onLine` with each line of `text` (split at line feeds, the feed left out); the words are split
// by the stream, which also drops a carriage return at the line's end.
template <typename OnLine>
static void prv_forEachLine(std::string_view text, OnLine onLine)
{
    std::istringstream line;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        line.clear();
        line.str(std::string(text.substr(start, end - start)));
        onLine(line);
        start = end + 1;
    }
}

// A face index field: a decimal integer read from its start (blanks and a sign allowed, stopping at the
// first character that is not a digit). False, so the field counts as absent, when it does not start
// with a number or lies outside the signed 32-bit range, as nothing sensible indexes there. A positive
// index counts from 1; a negative one counts back from the end of the `count` records of its kind read
// so far (-1 is the last). Index 0 and relative indices reaching before the first record are stored as
// 4294967295, which names nothing; indices past the end stay as they are and name nothing either.
static bool prv_readIndexField(std::string_view field, std::size_t count, unsigned int& index)
{
    std::size_t at = 0;
    while (at < field.size() && (field[at] == ' ' || field[at] == '\t' || field[at] == '\r' ||
                                 field[at] == '\n' || field[at] == '\v' || field[at] == '\f'))
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-'))
    {
        negative = field[at] == '-';
        ++at;
    }
    if (at >= field.size() || field[at] < '0' || field[at] > '9')
        return false;

    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at)
    {
        magnitude = magnitude * 10 + (field[at] - '0');
        if (magnitude > kLimit)
            return false;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return false;
    // In 64 bits, so that neither the smallest int nor a count past 32 bits can overflow.
    const std::int64_t resolved = value > 0 ? value - 1 : static_cast<std::int64_t>(count) + value;
    index = (value == 0 || resolved < 0 || resolved > std::numeric_limits<std::int32_t>::max())
                ? kMissingIndex
                : static_cast<unsigned int>(resolved);
    return true;
}

static void prv_readFaceCorner(std::string_view corner, const OBJGeometry& geometry, Face& face)
{
    const std::size_t firstSlash = corner.find('/');
    std::string_view positionField = corner.substr(0, firstSlash);
    std::string_view texcoordField;
    std::string_view normalField;
    if (firstSlash != std::string_view::npos)
    {
        const std::string_view rest = corner.substr(firstSlash + 1);
        const std::size_t secondSlash = rest.find('/');
        texcoordField = rest.substr(0, secondSlash);
        if (secondSlash != std::string_view::npos)
            normalField = rest.substr(secondSlash + 1);
    }
    unsigned int index = 0;
    if (prv_readIndexField(positionField, geometry.positions.size(), index))
        face.vertexIndices.push_back(index);
    if (prv_readIndexField(texcoordField, geometry.texcoords.size(), index))
        face.texcoordIndices.push_back(index);
    if (prv_readIndexField(normalField, geometry.normals.size(), index))
        face.normalIndices.push_back(index);
}

// Reads up to `count` floats; a component at a word that is not a number becomes 0 and the ones after
// it, like those after the last number, stay 0.
template <std::size_t count>
static void prv_readFloats(std::istream& words, float (&values)[count])
{
    for (float& value : values)
        value = 0.0f;
    for (float& value : values)
        if (!(words >> value))
            break;
}

// Colour components go straight into the material: a missing one keeps its value, one at a word that is
// not a number becomes 0, and reading stops there.
static void prv_readColour(std::istream& words, glm::vec3& colour)
{
    words >> colour.x >> colour.y >> colour.z;
}

//-----------------------------------------------------------------------------
// [SECTION] Triangulation
//-----------------------------------------------------------------------------

// The vertices a fan triangulation of these faces makes, to size the lists once instead of growing them
// (which could hold nearly twice the memory at the end).
template <typename FaceRange, typename FaceOf>
static std::size_t prv_triangulatedVertexCount(const FaceRange& faces, FaceOf faceOf)
{
    std::size_t count = 0;
    for (const auto& entry : faces)
    {
        const std::size_t corners = faceOf(entry).vertexIndices.size();
        if (corners >= 3)
            count += 3 * (corners - 2);
    }
    return count;
}

static void prv_triangulateFace(const Face& face, const std::vector<glm::vec3>& positions,
                                const std::vector<glm::vec2>& texcoords, const std::vector<glm::vec3>& normals,
                                std::vector<VertexHolder>& vertices, std::vector<unsigned int>& indices)
{
    const std::size_t cornerCount = face.vertexIndices.size();
    if (cornerCount < 3)
        return;
    auto appendCorner = [&](std::size_t corner) {
        VertexHolder vertex;
        const unsigned int positionIndex = face.vertexIndices[corner];
        if (positionIndex < positions.size())
            vertex.position = positions[positionIndex];
        if (corner < face.normalIndices.size() && face.normalIndices[corner] < normals.size())
            vertex.normal = normals[face.normalIndices[corner]];
        if (corner < face.texcoordIndices.size() && face.texcoordIndices[corner] < texcoords.size())
            vertex.texcoord = texcoords[face.texcoordIndices[corner]];
        indices.push_back(static_cast<unsigned int>(vertices.size()));
        vertices.push_back(vertex);
    };
    for (std::size_t i = 1; i + 1 < cornerCount; ++i)
    {
        appendCorner(0);
        appendCorner(i);
        appendCorner(i + 1);
    }
}

void triangulateFaces(const std::vector<Face>& faces, const std::vector<glm::vec3>& positions,
                      const std::vector<glm::vec2>& texcoords, const std::vector<glm::vec3>& normals,
                      std::vector<VertexHolder>& vertices, std::vector<unsigned int>& indices)
{
    vertices.clear();
    indices.clear();
    const std::size_t count = prv_triangulatedVertexCount(faces, [](const Face& face) -> const Face& { return face; });
    vertices.reserve(count);
    indices.reserve(count);
    for (const Face& face : faces)
        prv_triangulateFace(face, positions, texcoords, normals, vertices, indices);
}

void groupFacesByMaterial(const std::vector<Face>& faces, const std::vector<glm::vec3>& positions,
                          const std::vector<glm::vec2>& texcoords, const std::vector<glm::vec3>& normals,
                          const std::vector<Material>& materials, std::vector<MaterialGroup>& groups)
{
    groups.clear();
    // std::string orders byte by byte as unsigned values, a prefix first, whatever char's signedness.
    std::map<std::string, std::vector<const Face*>> buckets;
    for (const Face& face : faces)
        buckets[face.materialName].push_back(&face);

    // The first material of each name, found once: scanning the list for every group would take the
    // product of the two counts, minutes for a file of a few hundred thousand names.
    std::map<std::string_view, const Material*> firstOfName;
    for (const Material& material : materials)
        firstOfName.try_emplace(material.name, &material);

    for (const auto& [name, bucket] : buckets)
    {
        MaterialGroup group;
        group.materialName = name;
        const auto material = firstOfName.find(name);
        if (material != firstOfName.end())
            group.material = material->second;
        const std::size_t count =
            prv_triangulatedVertexCount(bucket, [](const Face* face) -> const Face& { return *face; });
        group.vertices.reserve(count);
        group.indices.reserve(count);
        for (const Face* face : bucket)
            prv_triangulateFace(*face, positions, texcoords, normals, group.vertices, group.indices);
        if (!group.vertices.empty())
            groups.push_back(std::move(group));
    }
}

//-----------------------------------------------------------------------------
// [SECTION] OBJ and MTL text
//-----------------------------------------------------------------------------

void readOBJText(std::string_view text, OBJGeometry geometry,
                 const std::function<void(const std::string& libraryName)>& onMaterialLibrary)
{
    std::string currentMaterial;
    std::string keyword;
    std::string word;
    prv_forEachLine(text, [&](std::istringstream& words) {
        if (!(words >> keyword))
            return;
        if (keyword == "v")
        {
            float xyz[3];
            prv_readFloats(words, xyz);
            geometry.positions.emplace_back(xyz[0], xyz[1], xyz[2]);
        }
        else if (keyword == "vt")
        {
            float uv[2];
            prv_readFloats(words, uv);
            geometry.texcoords.emplace_back(uv[0], uv[1]);
        }
        else if (keyword == "vn")
        {
            float xyz[3];
            prv_readFloats(words, xyz);
            geometry.normals.emplace_back(xyz[0], xyz[1], xyz[2]);
        }
        else if (keyword == "f")
        {
            Face face;
            face.materialName = currentMaterial;
            while (words >> word)
                prv_readFaceCorner(word, geometry, face);
            geometry.faces.push_back(std::move(face));
        }
        else if (keyword == "usemtl")
        {
            if (words >> word)
                currentMaterial = prv_materialName(word);
        }
        else if (keyword == "mtllib")
        {
            if (words >> word)
                onMaterialLibrary(word);
        }
    });
}

void readMTLText(std::string_view text, std::vector<Material>& materials,
                 const std::function<unsigned int(const std::string& imageName)>& loadTexture,
                 const std::function<void(unsigned int textureId)>& releaseTexture)
{
    // An index rather than a reference: appending may move the list.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t current = kNone;
    std::string keyword;
    std::string word;
    prv_forEachLine(text, [&](std::istringstream& words) {
        if (!(words >> keyword))
            return;
        if (keyword == "newmtl")
        {
            Material material;
            if (words >> word)
                material.name = prv_materialName(word);
            materials.push_back(std::move(material));
            current = materials.size() - 1;
            return;
        }
        if (current == kNone)
            return;
        if (keyword == "Ka")
            prv_readColour(words, materials[current].ambient);
        else if (keyword == "Kd")
            prv_readColour(words, materials[current].diffuse);
        else if (keyword == "Ks")
            prv_readColour(words, materials[current].specular);
        else if (keyword == "Ns")
            words >> materials[current].shininess;
        else if (keyword == "map_Kd")
        {
            if (!(words >> word))
                return;
            materials[current].diffuseTexturePath = word;
            const unsigned int texture = loadTexture(word);
            // The replaced image belongs to no material any more, so nothing else would delete it.
            if (materials[current].diffuseTextureId != 0)
                releaseTexture(materials[current].diffuseTextureId);
            materials[current].diffuseTextureId = texture;
        }
    });
}

} // namespace ncomponents
