/*
 * Builds a small fixed scene with GL ES calls, draws it repeatedly and returns the median time of
 * a frame in milliseconds. Shaders, textures and vertex buffers are made once; the timed loop then
 * only sets state, clears and draws twice, first the opaque background, then all the blended
 * cells. It needs a current GL ES 3 context on the calling thread. The GL objects are deleted at
 * the end, but state such as the viewport, blending and clear colour stays as the last frame set
 * it.
 */
#include "engine/core/errors.h"
#include "runs.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <vector>

// The least that a frame of a level could cost: a background and a 9 x 9 board of four layers, each a textured quad,
// drawn with bare GL ES calls, one call for the lot.

namespace Bench {

namespace {

// Positions arrive in clip space, so no matrix is needed. Locations 0 and 1 have to match the
// attribute indices set up with the vertex arrays.
constexpr const char* vertexShader = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
out vec2 textureUv;
void main() {
  textureUv = uv;
  gl_Position = vec4(position, 0.0, 1.0);
})";

// The sampler is not set from outside, so it keeps its initial value 0 and reads texture unit 0,
// which has to be the active unit when the textures are bound.
constexpr const char* fragmentShader = R"(#version 300 es
precision mediump float;
in vec2 textureUv;
uniform sampler2D image;
out vec4 colour;
void main() {
  colour = texture(image, textureUv);
})";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  // Compiling returns no result of its own, so the status has to be asked for.
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) throw Engine::InvalidOperation("The bare loop's shader did not compile.");
  return shader;
}

/// Two triangles of a rectangle in clip space, with its texture's corners.
void AddQuad(std::vector<float>& vertices, float left, float bottom, float right, float top) {
  // Four floats a vertex: x, y, u, v. Both triangles run counter-clockwise, which GL takes as the
  // front by default.
  const std::array<float, 24> quad{left, bottom, 0, 0, right, bottom, 1, 0, right, top, 1, 1,
                                   left, bottom, 0, 0, right, top,    1, 1, left,  top, 0, 1};
  vertices.insert(vertices.end(), quad.begin(), quad.end());
}

} // namespace

// Ten more frames are drawn than asked for, and frames has to be at least 1, since the median
// reads an element.
double BareQuadsFrameMs(int width, int height, int frames) {
  const GLuint program = glCreateProgram();
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexShader), fragment = Compile(GL_FRAGMENT_SHADER, fragmentShader);
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);

  // A cell-sized picture with soft edges, so that blending has work to do.
  constexpr int side = 64;
  std::vector<uint8_t> pixels(side * side * 4);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      uint8_t* pixel = &pixels[static_cast<size_t>((y * side + x) * 4)];
      // Steps to the nearest border, 0 on the border itself. The alpha below grows by 32 a step:
      // 224 at 7 steps, and at 8 the 256 is capped to 255.
      const int edge = std::min({x, y, side - 1 - x, side - 1 - y});
      pixel[0] = static_cast<uint8_t>(200 + x / 2);
      pixel[1] = static_cast<uint8_t>(120 + y);
      pixel[2] = 90;
      pixel[3] = static_cast<uint8_t>(std::min(255, edge * 32));
    }
  }
  GLuint textures[2];
  glGenTextures(2, textures);
  for (const GLuint texture : textures) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Only level 0 is uploaded, and the default minifying filter wants mipmaps: without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }

  // The background fills the screen; the board is 9 cells across the width, centred, four quads a cell.
  std::vector<float> background, cells;
  AddQuad(background, -1, -1, 1, 1);
  // The ratio makes cells square in pixels: at 540 x 960 a cell is 0.222 wide and 0.125 high in
  // clip space, 60 pixels either way.
  const float cellWidth = 2.0f / 9, cellHeight = cellWidth * float(width) / float(height);
  for (int layer = 0; layer < 4; ++layer) {
    for (int row = 0; row < 9; ++row) {
      for (int column = 0; column < 9; ++column) {
        const float left = -1 + cellWidth * float(column), bottom = -4.5f * cellHeight + cellHeight * float(row);
        AddQuad(cells, left, bottom, left + cellWidth, bottom + cellHeight);
      }
    }
  }
  GLuint buffers[2], arrays[2];
  glGenBuffers(2, buffers);
  glGenVertexArrays(2, arrays);
  const std::vector<float>* sources[] = {&background, &cells};
  // Each vertex array remembers its buffer and attribute layout, so the loop below binds just the
  // array before it draws.
  for (int index = 0; index < 2; ++index) {
    glBindVertexArray(arrays[index]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[index]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sources[index]->size() * sizeof(float)),
                 sources[index]->data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  }

  std::vector<double> times;
  for (int frame = 0; frame < frames + 10; ++frame) {
    const auto started = std::chrono::steady_clock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.2f, 0.5f, 0.7f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(program);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glBindVertexArray(arrays[0]);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glBindVertexArray(arrays[1]);
    // Four layers of 81 cells make 324 quads, 7776 floats, and at four floats a vertex 1944
    // vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(cells.size() / 4));
    // Waits until GL has carried out the frame; without it the clock would mostly time the handing
    // over of commands.
    glFinish();
    if (frame >= 10)
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  }

  glBindVertexArray(0);
  glDeleteVertexArrays(2, arrays);
  glDeleteBuffers(2, buffers);
  glDeleteTextures(2, textures);
  // The program is still in use, so GL only marks it for deletion until it is no longer current;
  // its attached shaders wait for it likewise.
  glDeleteProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  std::ranges::sort(times);
  // For an even count this is the upper of the two middle values: of 120 times, the 61st smallest.
  return times[times.size() / 2];
}

} // namespace Bench
