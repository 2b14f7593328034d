// Makes a sound from its recipe:
//   make_sound IN.sound OUT.wav

#include "sound/synth.h"

#include <fstream>
#include <iostream>
#include <sstream>

// Exits with 2 on a wrong argument count and with 1 when reading, rendering or writing throws.
// Rendering finishes before WriteWav starts, so a bad recipe leaves an earlier OUT.wav untouched.
int main(int count, char** arguments) {
  if (count != 3) {
    std::cerr << "usage: make_sound IN.sound OUT.wav\n";
    return 2;
  }
  try {
    std::ifstream in(arguments[1]);
    if (!in) throw std::runtime_error("cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    SoundTool::WriteWav(SoundTool::RenderText(text.str()), arguments[2]);
  } catch (const std::exception& error) {
    std::cerr << arguments[1] << ": " << error.what() << '\n';
    return 1;
  }
}
