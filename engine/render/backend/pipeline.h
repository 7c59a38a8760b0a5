#pragma once
// Inside engine/render only: linked programs with their uniforms, material binding and render
// states.
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/backend/gl.h"
#include "engine/render/shader.h"

namespace engine {

class Material;

struct ShaderUniform {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    int unit = -1;  // samplers: the texture unit
};

struct ShaderProgram {
    GLuint program = 0;
    uint64_t generation = 0;
    bool failed = false;
    std::vector<ShaderUniform> uniforms;  // the material-fed ones
    GLint objectToWorld = -1, matrixVP = -1, cubeA = -1, cubeB = -1, cellSize = -1;
    GLint frontFaces = -1, perspective = -1, viewRoot = -1;
    GLint shadePalettes = -1, faces = -1;
    mutable size_t palettesSent = 0;  // entries of the instances' shade palette table this program holds
    uint64_t serial = 0;              // unique among the programs ever built (which one is in use)
    // The bytes last sent to each uniform location (a program keeps its uniforms' values).
    mutable std::vector<std::pair<GLint, std::vector<uint8_t>>> sent;
};

namespace pipeline {

// The program of `variant`, built on first use on the current device; null when it fails.
const ShaderProgram* Use(const Shader& shader, ShaderVariant variant);
// Fills the program's uniforms from the material (may be null), the globals and the defaults.
void BindValues(const ShaderProgram& p, const Shader& shader, const Material* material);
// Blend, cull and depth states of the shader.
void ApplyStates(const ShaderDesc& d);
void SetMatrix(GLint location, const Matrix4x4& m);
// The same, left out when the program holds that matrix already.
void SetMatrix(const ShaderProgram& p, GLint location, const Matrix4x4& m);
// True (and noted as sent) when `bytes` differ from what uniform `location` of p was last sent:
// the caller sends them then. False for a location the program does not have.
bool Changed(const ShaderProgram& p, GLint location, const void* bytes, size_t size);

}  // namespace pipeline
}  // namespace engine
