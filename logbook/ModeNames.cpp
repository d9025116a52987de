#include "ModeNames.h"

#include "Cp932.h"

const char *const ModeNames[FixedModeCount] = {"CW", "SSB", "FM", "AM", "RTTY", "PSK", "SSTV"};

std::string AreaModeNames[AreaModeCount];

void SetAreaModeName(int index, std::string_view text) {
  if (index < 0 || index >= AreaModeCount) return;
  // Four characters, a two-byte character counting as one.
  size_t end = 0;
  for (int chars = 0; chars < 4 && end < text.size(); ++chars) {
    size_t step = IsCp932LeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + step > text.size()) break;  // half a character at the end
    end += step;
  }
  AreaModeNames[index].assign(text.substr(0, end));
}

void SetAreaModeName(int index, const QString &text) { SetAreaModeName(index, Cp932Encode(text)); }
