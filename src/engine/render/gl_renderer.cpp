#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/shaders.h"

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace Engine {

namespace {

/// The layout of a corner in the vertex buffer.
struct GpuVertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
};

uint8_t ColorByte(float value) {
  return static_cast<uint8_t>(std::lround(Clamp01(value) * 255));
}

GLuint CompileStage(GLenum stage, const std::string& source, const std::string& name) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    std::string message(1024, '\0');
    GLsizei length = 0;
    glGetShaderInfoLog(shader, static_cast<GLsizei>(message.size()), &length, message.data());
    message.resize(length);
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
      message.pop_back();
    glDeleteShader(shader);
    throw FormatError(Format("The {0} shader of \"{1}\" does not compile: {2}",
                             stage == GL_VERTEX_SHADER ? "vertex" : "fragment", name, message));
  }
  return shader;
}

/// Whether the plain sprite shader, which samples its texture where the corners say, shows a part of `texture` in
/// fewer pixels than it has: a texel more than a pixel across, in either direction, on some triangle. Only then do its
/// smaller copies (mipmaps) come into the picture, so that a texture never drawn smaller needs none.
bool DrawnSmaller(const View& view, const DrawItem& item, const Texture& texture) {
  const Vec2 texels(static_cast<float>(texture.Width()), static_cast<float>(texture.Height()));
  const auto pixel = [&](const Vertex& corner) {
    const Vec4 clip = view.viewProjection * Vec4(corner.position, 1);
    return (Vec2(clip) / clip.w * 0.5f + 0.5f) * view.viewport.size;
  };
  const auto smaller = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vec2 origin = pixel(a);
    const glm::mat2 screen(pixel(b) - origin, pixel(c) - origin);
    const float area = glm::determinant(screen);
    if (std::abs(area) < 1e-6f) return false;
    const glm::mat2 picture((b.uv - a.uv) * texels, (c.uv - a.uv) * texels);
    // Texels a pixel along x and along y.
    const glm::mat2 perPixel = picture * glm::inverse(screen);
    constexpr float oneTexel = 1.001f;
    return glm::dot(perPixel[0], perPixel[0]) > oneTexel * oneTexel ||
           glm::dot(perPixel[1], perPixel[1]) > oneTexel * oneTexel;
  };
  const auto& corners = item.vertices;
  if (item.indices.empty()) {
    for (size_t quad = 0; quad + 4 <= corners.size(); quad += 4) {
      if (smaller(corners[quad], corners[quad + 1], corners[quad + 3])) return true;
    }
    return false;
  }
  for (size_t at = 0; at + 3 <= item.indices.size(); at += 3) {
    const uint32_t a = item.indices[at], b = item.indices[at + 1], c = item.indices[at + 2];
    if (a >= corners.size() || b >= corners.size() || c >= corners.size()) continue;
    if (smaller(corners[a], corners[b], corners[c])) return true;
  }
  return false;
}

/// One linked shader, with where its uniforms are.
struct Program {
  GLuint id = 0;
  GLint viewProjection = -1;
  GLint texture = -1;
  GLint alphaCutoff = -1;
  /// Each uniform by name: its place and type.
  std::unordered_map<std::string, std::pair<GLint, GLenum>> uniforms;
};

class GlRenderer final : public Renderer {
public:
  GlRenderer() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) throw InvalidOperation("There is no GL context on this thread to draw with.");
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glBindVertexArray(0);
    const std::vector<uint8_t> white{255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  ~GlRenderer() override {
    for (auto& [name, program] : programs)
      glDeleteProgram(program.id);
    for (auto& [id, uploaded] : textures)
      glDeleteTextures(1, &uploaded.name);
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
  }

  void BeginFrame(int width, int height) override {
    Begin(width, height);
    for (const uint64_t id : Texture::TakeReleased()) {
      const auto found = textures.find(id);
      if (found == textures.end()) continue;
      glDeleteTextures(1, &found->second.name);
      textures.erase(found);
      ++stats.texturesFreed;
    }
    if (surface.x > width || surface.y > height) {
      glViewport(0, 0, surface.x, surface.y);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(origin.x, origin.y, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
  }

  void Clear(const Rect& viewport, std::optional<Color> color) override {
    glEnable(GL_SCISSOR_TEST);
    SetScissor(viewport);
    glStencilMask(0xff);
    glClearStencil(0);
    GLbitfield mask = GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    if (color) {
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(color->r, color->g, color->b, color->a);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
  }

  void Draw(const View& view, const DrawList& list) override {
    glViewport(origin.x + static_cast<GLint>(view.viewport.min.x), origin.y + static_cast<GLint>(view.viewport.min.y),
               static_cast<GLsizei>(view.viewport.size.x), static_cast<GLsizei>(view.viewport.size.y));
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnable(GL_BLEND);
    for (const auto& batch : Batches(list)) {
      DrawBatch(view, batch);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  std::vector<uint8_t> ReadPixels() override {
    const int width = Width();
    const int height = Height();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(origin.x, origin.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> pixels(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
      std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row, pixels.data() + y * row);
    return pixels;
  }

private:
  struct Uploaded {
    GLuint name = 0;
    uint64_t version = 0;
    /// The smoothing set on the GL texture, or none before the first.
    std::optional<Texture::Filter> filter;
    /// Whether its smaller copies are made: once it is drawn smaller than it is, or by a shader that may sample it
    /// anywhere, and again with each new version of its pixels from then on.
    bool mipmapped = false;
  };

  void SetScissor(const Rect& rect) {
    glScissor(origin.x + static_cast<GLint>(std::floor(rect.min.x)),
              origin.y + static_cast<GLint>(std::floor(rect.min.y)),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(rect.size.x))),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(rect.size.y))));
  }

  /// The program of a shader, built on first use.
  Program& ProgramFor(const std::string& name) {
    if (const auto found = programs.find(name); found != programs.end()) return found->second;
    const Shaders::Source& source = Shaders::Find(name);
    const std::string& vertex = source.vertex.empty() ? Shaders::CommonVertex() : source.vertex;
    const GLuint vertexShader = CompileStage(GL_VERTEX_SHADER, vertex, name);
    GLuint fragmentShader = 0;
    try {
      fragmentShader = CompileStage(GL_FRAGMENT_SHADER, source.fragment, name);
    } catch (...) {
      glDeleteShader(vertexShader);
      throw;
    }
    Program program{.id = glCreateProgram()};
    glAttachShader(program.id, vertexShader);
    glAttachShader(program.id, fragmentShader);
    glLinkProgram(program.id);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint linked = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    if (!linked) {
      std::string message(1024, '\0');
      GLsizei length = 0;
      glGetProgramInfoLog(program.id, static_cast<GLsizei>(message.size()), &length, message.data());
      message.resize(length);
      glDeleteProgram(program.id);
      throw FormatError(Format("The shader \"{0}\" does not link: {1}", name, message));
    }
    program.viewProjection = glGetUniformLocation(program.id, "u_viewProjection");
    program.texture = glGetUniformLocation(program.id, "u_texture");
    program.alphaCutoff = glGetUniformLocation(program.id, "u_alphaCutoff");
    GLint count = 0;
    glGetProgramiv(program.id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index) {
      char uniform[128];
      GLsizei length = 0;
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program.id, static_cast<GLuint>(index), sizeof(uniform), &length, &size, &type, uniform);
      program.uniforms[std::string(uniform, length)] = {glGetUniformLocation(program.id, uniform), type};
    }
    return programs.emplace(name, std::move(program)).first->second;
  }

  /// The program of a shader, or the plain sprite's for one that is missing or broken, which is logged once. Shaders
  /// added since the last frame are built anew.
  Program& ProgramOrSprite(const std::string& name) {
    if (shadersSeen != Shaders::Version()) {
      shadersSeen = Shaders::Version();
      for (auto& [built, program] : programs)
        glDeleteProgram(program.id);
      programs.clear();
      broken.clear();
    }
    if (!broken.contains(name)) {
      try {
        return ProgramFor(name);
      } catch (const Error& error) {
        broken.insert(name);
        Log::Error(error.what());
      }
    }
    return ProgramFor("Sprite");
  }

  /// The GL texture, uploaded with the texture's current pixels; with its smaller copies if `mipmaps` asks for them.
  GLuint TextureFor(const Texture* texture, bool mipmaps) {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return whiteTexture;
    Uploaded& uploaded = textures[texture->Id()];
    if (uploaded.name == 0) glGenTextures(1, &uploaded.name);
    glBindTexture(GL_TEXTURE_2D, uploaded.name);
    if (uploaded.version != texture->Version()) {
      // Rows from the bottom, so that v grows upwards, and colours multiplied by their alpha; GL keeps its own copy.
      const std::vector<uint8_t> pixels = texture->TakeUploadPixels();
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      if (uploaded.mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
      uploaded.version = texture->Version();
      ++stats.textureUploads;
    }
    const bool smooth = texture->GetFilter() == Texture::Filter::Smooth;
    const bool mipmapNow = smooth && mipmaps && !uploaded.mipmapped;
    if (mipmapNow) {
      glGenerateMipmap(GL_TEXTURE_2D);
      uploaded.mipmapped = true;
    }
    if (uploaded.filter != texture->GetFilter() || mipmapNow) {
      // Smoothing blends between the smaller copies where there are any; a pixelated texture uses its own pixels.
      const GLint shrunk = !smooth ? GL_NEAREST : uploaded.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, shrunk);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
      uploaded.filter = texture->GetFilter();
    }
    return uploaded.name;
  }

  void SetUniforms(const Program& program, const View& view, const Material* material) {
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1i(program.texture, 0);
    float alphaCutoff = 0;
    if (material) {
      for (const auto& [name, value] : material->values) {
        const auto found = program.uniforms.find(name);
        if (found == program.uniforms.end()) continue;
        const auto [location, type] = found->second;
        switch (type) {
        case GL_FLOAT: glUniform1f(location, value.x); break;
        case GL_FLOAT_VEC2: glUniform2f(location, value.x, value.y); break;
        case GL_FLOAT_VEC3: glUniform3f(location, value.x, value.y, value.z); break;
        case GL_FLOAT_VEC4: glUniform4f(location, value.x, value.y, value.z, value.w); break;
        case GL_INT:
        case GL_BOOL: glUniform1i(location, static_cast<GLint>(value.x)); break;
        default: break;
        }
      }
      if (const auto cutoff = material->Get("u_alphaCutoff")) alphaCutoff = cutoff->x;
    }
    glUniform1f(program.alphaCutoff, alphaCutoff);
  }

  void SetStencil(const Stencil& stencil) {
    if (stencil.mode == Stencil::Mode::None) {
      glDisable(GL_STENCIL_TEST);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      return;
    }
    glEnable(GL_STENCIL_TEST);
    switch (stencil.mode) {
    case Stencil::Mode::Write:
      glStencilMask(stencil.bits);
      glStencilFunc(GL_ALWAYS, stencil.reference, stencil.bits);
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      break;
    case Stencil::Mode::InsideOf:
    case Stencil::Mode::OutsideOf:
      glStencilMask(0);
      glStencilFunc(stencil.mode == Stencil::Mode::InsideOf ? GL_EQUAL : GL_NOTEQUAL, stencil.reference, stencil.bits);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      break;
    case Stencil::Mode::None: break;
    }
  }

  void DrawBatch(const View& view, const std::vector<const DrawItem*>& batch) {
    const DrawItem& first = *batch.front();
    const Material* material = first.material.get();
    Program& program = ProgramOrSprite(material ? material->shader : "Sprite");
    const Texture* texture = first.texture ? first.texture.get() : material ? material->texture.get() : nullptr;

    vertices.clear();
    indices.clear();
    for (const DrawItem* item : batch) {
      const auto base = static_cast<uint32_t>(vertices.size());
      for (const Vertex& corner : item->vertices) {
        vertices.push_back({{corner.position.x, corner.position.y, corner.position.z},
                            {corner.uv.x, corner.uv.y},
                            {ColorByte(corner.color.r), ColorByte(corner.color.g), ColorByte(corner.color.b),
                             ColorByte(corner.color.a)}});
      }
      if (item->indices.empty()) {
        for (uint32_t quad = 0; quad + 4 <= item->vertices.size(); quad += 4) {
          for (const uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
            indices.push_back(base + quad + corner);
        }
      } else {
        for (const uint32_t index : item->indices) {
          if (index < item->vertices.size()) indices.push_back(base + index);
        }
      }
      ++stats.items;
    }
    stats.vertices += static_cast<int>(vertices.size());
    if (indices.empty()) return;

    glUseProgram(program.id);
    glActiveTexture(GL_TEXTURE0);
    // Only the plain sprite shader samples where the corners say; another may sample anywhere, at any size.
    bool mipmaps = false;
    if (texture && texture->GetFilter() == Texture::Filter::Smooth) {
      const auto known = textures.find(texture->Id());
      if (known != textures.end() && known->second.mipmapped) {
        mipmaps = true;
      } else if (material && material->shader != "Sprite") {
        mipmaps = true;
      } else {
        mipmaps = std::ranges::any_of(batch, [&](const DrawItem* item) { return DrawnSmaller(view, *item, *texture); });
      }
    }
    const GLuint textureName = TextureFor(texture, mipmaps);
    glBindTexture(GL_TEXTURE_2D, textureName);
    SetUniforms(program, view, material);
    // Shaders give colours multiplied by their alpha.
    if (first.additive) {
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (first.clip) {
      glEnable(GL_SCISSOR_TEST);
      SetScissor(*first.clip);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    SetStencil(first.stencil);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  }

  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLuint whiteTexture = 0;
  std::unordered_map<std::string, Program> programs;
  /// Shaders that failed to build since the shaders last changed.
  std::unordered_set<std::string> broken;
  uint64_t shadersSeen = 0;
  std::unordered_map<uint64_t, Uploaded> textures;
  std::vector<GpuVertex> vertices;
  std::vector<uint32_t> indices;
};

} // namespace

std::unique_ptr<Renderer> CreateGlRenderer() {
  return std::make_unique<GlRenderer>();
}

} // namespace Engine
