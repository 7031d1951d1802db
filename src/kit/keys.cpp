// keys.cpp -- the controls' lines in words.
#include "kit/keys.h"

namespace kit {

namespace {

// Turns a ControlLine into the text the player reads, keyboard keys first and controller buttons
// after them. A line with a count names logical keys by their bindings; with a count of 0 its
// command's rows in PlatformKeys are joined instead, where an empty key marks a button.
void Append(std::string& list, const char* separator, const char* item) {
    list += (list.empty() ? "" : separator) + std::string(item);
}

} // namespace

KeyNames DefaultKeyNames() {
    KeyNames names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = LogicalKeys[i].defaultKey;
    }
    return names;
}

std::string KeyboardKeys(const ControlLine& line, const KeyNames& names) {
    std::string keys;
    for (int i = line.first; i < line.first + line.count; ++i) {
        Append(keys, " ", names[std::size_t(i)]);
    }
    for (const PlatformKey& key : PlatformKeys) {
        if (line.count == 0 && key.command == line.command && key.key[0] != '\0') {
            Append(keys, ", ", key.shown);
        }
    }
    return keys;
}

std::string PadButtons(const ControlLine& line) {
    std::string pad = line.pad;
    for (const PlatformKey& key : PlatformKeys) {
        if (line.count == 0 && key.command == line.command && key.key[0] == '\0') {
            Append(pad, ", ", key.shown);
        }
    }
    return pad;
}

std::string ControlKeys(const ControlLine& line, const KeyNames& names) {
    const std::string pad = PadButtons(line);
    // Pause gives "P, Pause / Start"; Mute has no button, so the slash is left out and "M" stands
    // alone.
    return KeyboardKeys(line, names) + (pad.empty() ? "" : " / " + pad);
}

} // namespace kit
