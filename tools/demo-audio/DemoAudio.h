#pragma once
// The demo game's music and sound effects, generated.

#include <string>

void MakeMusic(const std::string& root);   // Music/*.mid
void MakeSounds(const std::string& root);  // Sound/*.wav
