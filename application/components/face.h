// One OBJ face: the 0-based indices of its corners as the file gives them. Each list holds only the
// fields that were present, so the k-th entry of each belongs to the k-th corner only when every corner
// has the same form; an index beyond its list counts as missing when the face is triangulated.
#pragma once

#include <string>
#include <vector>

namespace ncomponents
{

struct Face
{
    std::vector<unsigned int> vertexIndices;
    std::vector<unsigned int> texcoordIndices;
    std::vector<unsigned int> normalIndices;
    // The material in force when the face was read; empty before the first "usemtl".
    std::string materialName;
};

} // namespace ncomponents
