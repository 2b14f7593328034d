#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/shaders.h"

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <span>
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

/// How the plain sprite shader, which samples its texture where the corners say, shows a part of a texture: the
/// texels a pixel (along the screen's x and y, least and most over its triangles), the part of the texture that its
/// corners reach, and its corners' least opacity.
struct Footprint {
  float fewestTexels = std::numeric_limits<float>::max();
  float mostTexels = 0;
  Vec2 uvMin{std::numeric_limits<float>::max()};
  Vec2 uvMax{std::numeric_limits<float>::lowest()};
  uint8_t leastAlpha = 255;

  void Add(const Footprint& other) {
    fewestTexels = std::min(fewestTexels, other.fewestTexels);
    mostTexels = std::max(mostTexels, other.mostTexels);
    uvMin = glm::min(uvMin, other.uvMin);
    uvMax = glm::max(uvMax, other.uvMax);
    leastAlpha = std::min(leastAlpha, other.leastAlpha);
  }
};

Footprint Measure(const View& view, const DrawItem& item, const Texture& texture) {
  const Vec2 texels(static_cast<float>(texture.Width()), static_cast<float>(texture.Height()));
  const auto pixel = [&](const Vertex& corner) {
    const Vec4 clip = view.viewProjection * Vec4(corner.position, 1);
    return (Vec2(clip) / clip.w * 0.5f + 0.5f) * view.viewport.size;
  };
  Footprint footprint;
  const auto triangle = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vec2 origin = pixel(a);
    const glm::mat2 screen(pixel(b) - origin, pixel(c) - origin);
    const float area = glm::determinant(screen);
    if (std::abs(area) < 1e-6f) return;
    const glm::mat2 picture((b.uv - a.uv) * texels, (c.uv - a.uv) * texels);
    // Texels a pixel along x and along y.
    const glm::mat2 perPixel = picture * glm::inverse(screen);
    for (const float length : {glm::length(perPixel[0]), glm::length(perPixel[1])}) {
      footprint.fewestTexels = std::min(footprint.fewestTexels, length);
      footprint.mostTexels = std::max(footprint.mostTexels, length);
    }
  };
  const auto& corners = item.vertices;
  if (item.indices.empty()) {
    for (size_t quad = 0; quad + 4 <= corners.size(); quad += 4)
      triangle(corners[quad], corners[quad + 1], corners[quad + 3]);
  } else {
    for (size_t at = 0; at + 3 <= item.indices.size(); at += 3) {
      const uint32_t a = item.indices[at], b = item.indices[at + 1], c = item.indices[at + 2];
      if (a >= corners.size() || b >= corners.size() || c >= corners.size()) continue;
      triangle(corners[a], corners[b], corners[c]);
    }
  }
  for (const Vertex& corner : corners) {
    footprint.uvMin = glm::min(footprint.uvMin, corner.uv);
    footprint.uvMax = glm::max(footprint.uvMax, corner.uv);
    footprint.leastAlpha = std::min(footprint.leastAlpha, ColorByte(corner.color.a));
  }
  return footprint;
}

/// The side, in texels, of the squares whose opacity an uploaded texture keeps.
constexpr int opaqueBlock = 4;

/// The side, in texels, of the squares whose one colour it keeps: larger, since each takes a word.
constexpr int colorBlock = 8;

/// A square of texels in more than one colour: a colour without alpha but with red, which colours multiplied by
/// their alpha never are.
constexpr uint32_t mixedColors = 0x000000ff;

uint32_t PackedColor(const uint8_t* rgba) {
  return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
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
    if (lastFrame) glDeleteSync(lastFrame);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
  }

  void BeginFrame(int width, int height) override {
    Begin(width, height);
    // The drawing of the last frame is sent off now, and the one before it finished, so that at most one frame waits
    // in the driver. A software driver that is never made to wait, as offscreen, keeps every frame's commands and
    // vertices queued until its queue is full.
    const GLsync sent = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (lastFrame) {
      glClientWaitSync(lastFrame, 0, GLuint64(1'000'000'000));
      glDeleteSync(lastFrame);
    }
    lastFrame = sent;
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
    int width = 0;
    int height = 0;
    /// For each square of `opaqueBlock` texels, rows from the bottom, whether all of it is fully opaque, and whether
    /// all of it is fully transparent.
    std::vector<bool> opaque;
    std::vector<bool> empty;
    /// For each square of `colorBlock` texels, the one colour of all its texels, or `mixedColors`.
    std::vector<uint32_t> colors;
    /// What `OpaqueUnder` found, and what `ShownPart` did, by the part of the texture and the smallest copy asked
    /// about.
    std::map<std::tuple<float, float, float, float, int>, bool> opaqueParts;
    std::map<std::tuple<float, float, float, float, int>, std::optional<Vec4>> shownParts;
    std::map<std::tuple<float, float, float, float, int>, std::optional<uint32_t>> oneColorParts;
  };

  /// How far, in texels of its own, sampling a texture down to its smaller copy `level` reaches around the point
  /// sampled: a texel of that copy beyond it, which stands for a square of `2 ^ level` of ours, aligned on their
  /// multiples when the sides divide, and for a little more otherwise.
  static float Reach(const Uploaded& uploaded, int level) {
    const int side = 1 << std::clamp(level, 0, 16);
    const bool aligned = uploaded.width % side == 0 && uploaded.height % side == 0;
    return static_cast<float>(side * (aligned ? 2 : 4));
  }

  /// The squares of texels of one side, rows from the bottom, that sampling a part of a texture down to one of its
  /// copies can reach: the first and last along its width and its height, and how many it has each way.
  struct Squares {
    int side = 1;
    int wide = 0;
    int high = 0;
    int left = 0;
    int right = -1;
    int bottom = 0;
    int top = -1;
    /// How far sampling reaches beyond the part, in texels.
    float reach = 0;

    size_t At(int x, int y) const {
      return static_cast<size_t>(y) * static_cast<size_t>(wide) + static_cast<size_t>(x);
    }

    /// Whether `holds` is true of every square reached, by its place in a list of the texture's squares.
    template <class Holds>
    bool All(Holds holds) const {
      for (int y = bottom; y <= top; ++y) {
        for (int x = left; x <= right; ++x) {
          if (!holds(At(x, y))) return false;
        }
      }
      return true;
    }
  };

  /// The squares of `side` texels that sampling the part from `low` to `high`, each from 0 to 1, can reach down to
  /// the copy `level`; none unless its ends are all finite.
  static std::optional<Squares> SquaresUnder(const Uploaded& uploaded, Vec2 low, Vec2 high, int level, int side) {
    if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y))
      return std::nullopt;
    Squares squares{.side = side,
                    .wide = (uploaded.width + side - 1) / side,
                    .high = (uploaded.height + side - 1) / side,
                    .reach = Reach(uploaded, level)};
    const auto square = [side](float texel, int count) {
      return std::clamp(static_cast<int>(std::floor(texel / float(side))), 0, count - 1);
    };
    // The reach ends just before the texel at its end.
    constexpr float beforeEnd = 1.0f / 64;
    const float width = float(uploaded.width), height = float(uploaded.height);
    squares.left = square(low.x * width - squares.reach, squares.wide);
    squares.right = square(high.x * width + squares.reach - beforeEnd, squares.wide);
    squares.bottom = square(low.y * height - squares.reach, squares.high);
    squares.top = square(high.y * height + squares.reach - beforeEnd, squares.high);
    return squares;
  }

  /// What `find` says of the part from `low` to `high` down to the copy `level`, kept in `known` for the next time
  /// it is asked; `known` is emptied once it holds more than 4096 answers. A part with an end that is not a number
  /// is never kept: such a key would be equal to every other.
  template <class Answer, class Find>
  static Answer Remembered(std::map<std::tuple<float, float, float, float, int>, Answer>& known, Vec2 low, Vec2 high,
                           int level, Find find) {
    if (std::isnan(low.x) || std::isnan(low.y) || std::isnan(high.x) || std::isnan(high.y)) return find();
    const auto key = std::make_tuple(low.x, low.y, high.x, high.y, level);
    if (const auto found = known.find(key); found != known.end()) return found->second;
    Answer answer = find();
    if (known.size() > 4096) known.clear();
    known.emplace(key, answer);
    return answer;
  }

  /// The part of the texture's part from `low` to `high` that sampling down to the copy `level` may find anything
  /// in, from and to along its width and its height, each from 0 to 1; none if it finds nothing anywhere. A part
  /// whose ends are not all finite is shown whole.
  std::optional<Vec4> ShownPart(Uploaded& uploaded, Vec2 low, Vec2 high, int level) {
    return Remembered(uploaded.shownParts, low, high, level, [&]() -> std::optional<Vec4> {
      const std::optional<Squares> squares = SquaresUnder(uploaded, low, high, level, opaqueBlock);
      if (!squares) return Vec4(0, 1, 0, 1);
      // The squares that show something, among those that the quad reaches.
      int shownLeft = squares->wide, shownRight = -1, shownBottom = squares->high, shownTop = -1;
      for (int y = squares->bottom; y <= squares->top; ++y) {
        for (int x = squares->left; x <= squares->right; ++x) {
          if (uploaded.empty[squares->At(x, y)]) continue;
          shownLeft = std::min(shownLeft, x), shownRight = std::max(shownRight, x);
          shownBottom = std::min(shownBottom, y), shownTop = std::max(shownTop, y);
        }
      }
      if (shownRight < 0) return std::nullopt;
      // Where a sample can reach them, in the quad's own terms from 0 to 1; past the texture's edge, sampling repeats
      // the edge.
      constexpr float unbounded = std::numeric_limits<float>::infinity();
      const float reach = squares->reach;
      const auto span = [&](int first, int last, int blocks, float size, float from, float to) {
        const float begin = first == 0 ? -unbounded : (float(first * squares->side) - reach) / size;
        const float end = last == blocks - 1 ? unbounded : (float((last + 1) * squares->side) + reach) / size;
        return Vec2((std::max(from, begin) - from) / (to - from), (std::min(to, end) - from) / (to - from));
      };
      const Vec2 along = span(shownLeft, shownRight, squares->wide, float(uploaded.width), low.x, high.x);
      const Vec2 upward = span(shownBottom, shownTop, squares->high, float(uploaded.height), low.y, high.y);
      return Vec4(along, upward);
    });
  }

  /// Adds a quad of `DrawList::AddQuad`'s shape, cut down to the part that can show anything of its texture, or
  /// nothing if it shows nothing: what smoothing down to the copy `level` reaches of its texture is fully transparent
  /// elsewhere. Another shape, or one whose corners differ in colour, goes in whole.
  void AddTrimmed(Uploaded& uploaded, int level, std::span<const Vertex, 4> quad) {
    const auto add = [&](const std::array<Vertex, 4>& corners) {
      const auto base = static_cast<uint32_t>(vertices.size());
      for (const Vertex& corner : corners) {
        vertices.push_back({{corner.position.x, corner.position.y, corner.position.z},
                            {corner.uv.x, corner.uv.y},
                            {ColorByte(corner.color.r), ColorByte(corner.color.g), ColorByte(corner.color.b),
                             ColorByte(corner.color.a)}});
      }
      for (const uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
        indices.push_back(base + corner);
    };
    const std::array<Vertex, 4> whole{quad[0], quad[1], quad[2], quad[3]};
    const Vec2 low = quad[0].uv, high = quad[2].uv;
    const Vec3 across = quad[1].position - quad[0].position, up = quad[3].position - quad[0].position;
    const float extent = std::max({glm::length(across), glm::length(up), 1e-3f});
    const bool rectangle = quad[1].uv == Vec2(high.x, low.y) && quad[3].uv == Vec2(low.x, high.y) && low.x < high.x &&
                           low.y < high.y && std::isfinite(low.x + low.y + high.x + high.y) &&
                           glm::length(quad[2].position - quad[0].position - across - up) <= 1e-5f * extent;
    const bool oneColor =
        std::ranges::all_of(quad, [&](const Vertex& corner) { return corner.color == quad[0].color; });
    if (!rectangle || !oneColor || uploaded.empty.empty()) return add(whole);

    const std::optional<Vec4> shown = ShownPart(uploaded, low, high, level);
    if (!shown) return;
    const Vec2 along(shown->x, shown->y), upward(shown->z, shown->w);
    if (along.x <= 0 && along.y >= 1 && upward.x <= 0 && upward.y >= 1) return add(whole);
    if (along.x >= along.y || upward.x >= upward.y) return;
    const auto corner = [&](float s, float t) {
      return Vertex{quad[0].position + s * across + t * up, low + Vec2(s, t) * (high - low), quad[0].color};
    };
    add({corner(along.x, upward.x), corner(along.y, upward.x), corner(along.y, upward.y), corner(along.x, upward.y)});
  }

  /// The one colour of everything that sampling the part from `uvMin` to `uvMax` can reach down to the copy
  /// `level`, if it has one: smoothing between texels of one colour gives that colour.
  std::optional<uint32_t> OneColorUnder(Uploaded& uploaded, Vec2 uvMin, Vec2 uvMax, int level) {
    if (uploaded.colors.empty()) return std::nullopt;
    return Remembered(uploaded.oneColorParts, uvMin, uvMax, level, [&]() -> std::optional<uint32_t> {
      const std::optional<Squares> squares = SquaresUnder(uploaded, uvMin, uvMax, level, colorBlock);
      if (!squares) return std::nullopt;
      const uint32_t color = uploaded.colors[squares->At(squares->left, squares->bottom)];
      if (color == mixedColors || !squares->All([&](size_t at) { return uploaded.colors[at] == color; }))
        return std::nullopt;
      return color;
    });
  }

  /// Whether everything that sampling the part from `uvMin` to `uvMax` can reach is fully opaque, down to the
  /// smaller copy `level`: smoothing reaches a texel of that copy beyond the part, which is `2 ^ level` of ours,
  /// and a texel of it stands for a square of that many of ours, aligned on their multiples.
  bool OpaqueUnder(Uploaded& uploaded, Vec2 uvMin, Vec2 uvMax, int level) {
    if (uploaded.opaque.empty()) return false;
    return Remembered(uploaded.opaqueParts, uvMin, uvMax, level, [&] {
      const std::optional<Squares> squares = SquaresUnder(uploaded, uvMin, uvMax, level, opaqueBlock);
      return squares && squares->All([&](size_t at) { return bool(uploaded.opaque[at]); });
    });
  }

  void SetScissor(const Rect& rect) {
    glScissor(origin.x + static_cast<GLint>(std::floor(rect.min.x)),
              origin.y + static_cast<GLint>(std::floor(rect.min.y)),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(rect.size.x))),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(rect.size.y))));
  }

  /// The program of a shader, built on first use.
  Program& ProgramFor(const std::string& name) {
    if (const auto found = programs.find(name); found != programs.end()) return found->second;
    return programs.emplace(name, Build(Shaders::Find(name))).first->second;
  }

  Program Build(const Shaders::Source& source) {
    const std::string& name = source.name;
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
    return program;
  }

  /// The plain sprite shader without its cutoff; its name is one that no shader can have.
  Program& PlainSprite() {
    constexpr const char* key = "\n plain sprite";
    if (const auto found = programs.find(key); found != programs.end()) return found->second;
    return programs.emplace(key, Build(*Shaders::SpriteWithoutCutoff())).first->second;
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
      if (uploaded.version != 0) {
        // A new version takes a texture of its own. Into the old one, the software driver would first wait for every
        // queued draw that reads it (a story line typing out), and over room taken anew under the same name it could
        // go on drawing the old pixels (a label's new text showed its old one).
        glDeleteTextures(1, &uploaded.name);
        glGenTextures(1, &uploaded.name);
        glBindTexture(GL_TEXTURE_2D, uploaded.name);
        uploaded.filter.reset();
      }
      // Rows from the bottom, so that v grows upwards, and colours multiplied by their alpha; GL keeps its own copy.
      const Texture::UploadPixels upload = texture->TakeUploadPixels();
      const std::vector<uint8_t>& pixels = upload.pixels;
      MarkOpaque(uploaded, texture->Width(), texture->Height(), pixels);
      // The smaller copies are ours, not the software driver's, which takes many times as long to make them: a
      // picture from a file comes with them, made by the worker that decoded it; others have them made here.
      const int width = texture->Width(), height = texture->Height();
      const bool withCopies = uploaded.mipmapped || (texture->GetFilter() == Texture::Filter::Smooth && mipmaps);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (withCopies) {
        // Room for the pixels and all their copies, taken once for each version in its own texture.
        const int copies = static_cast<int>(std::floor(std::log2(std::max(width, height)))) + 1;
        glTexStorage2D(GL_TEXTURE_2D, copies, GL_RGBA8, width, height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        UploadSmallerCopies(width, height, pixels, upload.smallerCopies);
        uploaded.mipmapped = true;
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      }
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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

  /// Fills in each smaller copy of the bound texture down to one texel, from those given, or made from the pixels
  /// if none were.
  static void UploadSmallerCopies(int width, int height, const std::vector<uint8_t>& pixels,
                                  const std::vector<uint8_t>& given) {
    std::vector<uint8_t> made;
    if (given.empty()) Texture::SmallerCopies(width, height, pixels.data(), made);
    const std::vector<uint8_t>& copies = given.empty() ? made : given;
    size_t at = 0;
    for (int level = 1; width > 1 || height > 1; ++level) {
      width = std::max(1, width / 2);
      height = std::max(1, height / 2);
      glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, copies.data() + at);
      at += static_cast<size_t>(width) * height * 4;
    }
  }

  /// Notes which squares of the pixels, rows from the bottom, are fully opaque, and which fully transparent.
  static void MarkOpaque(Uploaded& uploaded, int width, int height, const std::vector<uint8_t>& pixels) {
    uploaded.width = width;
    uploaded.height = height;
    uploaded.opaqueParts.clear();
    uploaded.shownParts.clear();
    const int blocksWide = (width + opaqueBlock - 1) / opaqueBlock;
    const int blocksHigh = (height + opaqueBlock - 1) / opaqueBlock;
    uploaded.opaque.assign(static_cast<size_t>(blocksWide) * blocksHigh, true);
    uploaded.empty.assign(static_cast<size_t>(blocksWide) * blocksHigh, true);
    uploaded.oneColorParts.clear();
    const int colorsWide = (width + colorBlock - 1) / colorBlock;
    const int colorsHigh = (height + colorBlock - 1) / colorBlock;
    uploaded.colors.assign(static_cast<size_t>(colorsWide) * colorsHigh, 0);
    for (int by = 0; by < colorsHigh; ++by) {
      for (int bx = 0; bx < colorsWide; ++bx) {
        const uint32_t first =
            PackedColor(pixels.data() + (static_cast<size_t>(by * colorBlock) * width + bx * colorBlock) * 4);
        uint32_t color = first;
        for (int y = by * colorBlock; y < std::min(height, (by + 1) * colorBlock) && color == first; ++y) {
          for (int x = bx * colorBlock; x < std::min(width, (bx + 1) * colorBlock); ++x) {
            if (PackedColor(pixels.data() + (static_cast<size_t>(y) * width + x) * 4) != first) {
              color = mixedColors;
              break;
            }
          }
        }
        uploaded.colors[static_cast<size_t>(by * colorsWide + bx)] = color;
      }
    }
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width * 4;
      for (int x = 0; x < width; ++x) {
        const auto at = static_cast<size_t>(y / opaqueBlock * blocksWide + x / opaqueBlock);
        if (row[x * 4 + 3] != 255) uploaded.opaque[at] = false;
        if (row[x * 4 + 3] != 0) uploaded.empty[at] = false;
      }
    }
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
    Program& programFor = ProgramOrSprite(material ? material->shader : "Sprite");
    const Texture* texture = first.texture ? first.texture.get() : material ? material->texture.get() : nullptr;

    // Only the plain sprite shader samples where the corners say; another may sample anywhere, at any size.
    const bool plainSprite = (!material || material->shader == "Sprite") && Shaders::SpriteWithoutCutoff();
    const bool smooth = texture && texture->GetFilter() == Texture::Filter::Smooth;
    Footprint footprint;
    footprints.clear();
    if (texture && texture->Width() > 0 && texture->Height() > 0) {
      for (const DrawItem* item : batch) {
        footprints.push_back(Measure(view, *item, *texture));
        footprint.Add(footprints.back());
      }
    }
    bool mipmaps = false;
    if (smooth) {
      const auto known = textures.find(texture->Id());
      if (known != textures.end() && known->second.mipmapped) {
        mipmaps = true;
      } else if (material && material->shader != "Sprite") {
        mipmaps = true;
      } else {
        constexpr float oneTexel = 1.001f;
        mipmaps = footprint.mostTexels > oneTexel;
      }
    }
    GLuint textureName = TextureFor(texture, mipmaps);
    const float alphaCutoff = material ? material->Get("u_alphaCutoff").value_or(Vec4(0)).x : 0;
    const bool writesStencil = first.stencil.mode == Stencil::Mode::Write;

    // What the plain sprite shader draws from a fully opaque part of its texture at full opacity covers what is
    // under it: blending would give the same pixels, and a mask that it writes is its whole shape.
    std::optional<int> sharpLevel;
    bool opaque = false;
    int level = 0;
    Uploaded* sampled = nullptr;
    if (plainSprite && textureName != whiteTexture && footprint.mostTexels > 0) {
      Uploaded& uploaded = textures[texture->Id()];
      sampled = &uploaded;
      const bool mipmapped = uploaded.mipmapped && smooth;
      // The smallest copy that smoothing between copies reaches, with room for the rounding of software drawing.
      level = mipmapped ? std::max(0, static_cast<int>(std::floor(std::log2(footprint.mostTexels * 1.01f))) + 1) : 0;
      opaque = footprint.leastAlpha == 255 && std::ranges::all_of(footprints, [&](const Footprint& part) {
                 return OpaqueUnder(uploaded, part.uvMin, part.uvMax, level);
               });
      // Drawn at exactly a half, a quarter... of its size everywhere, a texture blends nothing from the next smaller
      // copy: its own copy of that size alone, smoothed, gives the same pixels for less work.
      const float exact = std::round(std::log2(footprint.mostTexels));
      const int copies = static_cast<int>(std::floor(std::log2(float(std::max(uploaded.width, uploaded.height))))) + 1;
      if (mipmapped && exact >= 1 && exact < float(copies) && footprint.fewestTexels > std::exp2(exact) * 0.999f &&
          footprint.mostTexels < std::exp2(exact) * 1.001f) {
        sharpLevel = static_cast<int>(exact);
      }
    }
    if (writesStencil && opaque && float(footprint.leastAlpha) / 255 > alphaCutoff) {
      textureName = whiteTexture;
      sharpLevel.reset();
    }
    // Opaque parts of one colour each, at full colour, are that colour alone: no sampling at all.
    flatColors.clear();
    const bool whiteCorners = std::ranges::all_of(batch, [](const DrawItem* item) {
      return std::ranges::all_of(item->vertices, [](const Vertex& corner) {
        return ColorByte(corner.color.r) == 255 && ColorByte(corner.color.g) == 255 &&
               ColorByte(corner.color.b) == 255 && ColorByte(corner.color.a) == 255;
      });
    });
    if (opaque && whiteCorners && textureName != whiteTexture) {
      for (const Footprint& part : footprints) {
        const auto color = OneColorUnder(*sampled, part.uvMin, part.uvMax, level);
        if (!color) break;
        const auto channel = [&](int shift) { return float(*color >> shift & 0xff) / 255; };
        flatColors.push_back(Color{channel(0), channel(8), channel(16), channel(24)});
      }
      if (flatColors.size() == batch.size()) {
        textureName = whiteTexture;
        sharpLevel.reset();
      } else {
        flatColors.clear();
      }
    }
    Program& program = plainSprite && alphaCutoff <= 0 && !writesStencil ? PlainSprite() : programFor;

    vertices.clear();
    indices.clear();
    for (const DrawItem* const& item : batch) {
      const auto base = static_cast<uint32_t>(vertices.size());
      // What is fully transparent in the texture around a quad of a sprite shows nothing, and is left out: nothing
      // that it would be drawn on, its stencil included, changes there.
      if (flatColors.empty() && sampled && textureName != whiteTexture && alphaCutoff >= 0 && item->indices.empty()) {
        for (size_t quad = 0; quad + 4 <= item->vertices.size(); quad += 4)
          AddTrimmed(*sampled, level, std::span<const Vertex, 4>(item->vertices.data() + quad, 4));
        ++stats.items;
        continue;
      }
      const size_t itemIndex = static_cast<size_t>(&item - batch.data());
      for (const Vertex& corner : item->vertices) {
        const Color color = flatColors.empty() ? corner.color : flatColors[itemIndex];
        vertices.push_back({{corner.position.x, corner.position.y, corner.position.z},
                            {corner.uv.x, corner.uv.y},
                            {ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), ColorByte(color.a)}});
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
    glBindTexture(GL_TEXTURE_2D, textureName);
    if (sharpLevel) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, *sharpLevel);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    SetUniforms(program, view, material);
    // Shaders give colours multiplied by their alpha.
    if (opaque && !first.additive && !writesStencil) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
    }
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
    if (sharpLevel) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
  }

  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLuint whiteTexture = 0;
  /// Signalled once the last frame is drawn.
  GLsync lastFrame = nullptr;
  std::unordered_map<std::string, Program> programs;
  /// Shaders that failed to build since the shaders last changed.
  std::unordered_set<std::string> broken;
  uint64_t shadersSeen = 0;
  std::unordered_map<uint64_t, Uploaded> textures;
  std::vector<GpuVertex> vertices;
  std::vector<uint32_t> indices;
  /// What each item of the batch being drawn shows of its texture, and the one colour of each when it has one.
  std::vector<Footprint> footprints;
  std::vector<Color> flatColors;
};

} // namespace

std::unique_ptr<Renderer> CreateGlRenderer() {
  return std::make_unique<GlRenderer>();
}

} // namespace Engine
