#pragma once

namespace Engine {

class Object;

/// Lets go of the large pictures of the images and sprite renderers in a tree that stays hidden for a while,
/// inactive ones included: they are read from their files again when they are next drawn. Small pictures, often
/// shared with what is on screen, are kept. Main thread only.
void UnloadPictures(const Object& root);

} // namespace Engine
