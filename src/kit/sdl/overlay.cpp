// overlay.cpp -- the pause screen and the volume indicator, with their own few cached texts.
#include "kit/sdl/overlay.h"

#include "kit/keys.h"
#include "kit/sdl/screen.h"

#include <map>
#include <string>
#include <utility>

namespace kit {

namespace {

struct Label {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

// A handful of strings (the legend, eleven volume steps): kept until the renderer goes.
std::map<std::pair<std::string, int>, Label> labels;

Label LabelOf(SDL_Renderer* renderer, FontOfSize font, int size, const std::string& text) {
    auto key = std::make_pair(text, size);
    if (auto it = labels.find(key); it != labels.end()) {
        return it->second;
    }
    Label label;
    TTF_Font* f = font(size);
    if (f != nullptr) {
        if (SDL_Surface* surface = TTF_RenderUTF8_Solid(f, text.c_str(), {255, 255, 255, 255})) {
            label = {SDL_CreateTextureFromSurface(renderer, surface), surface->w, surface->h};
            SDL_FreeSurface(surface);
        }
    }
    labels.emplace(std::move(key), label);
    return label;
}

// x < 0 centres the text on the picture.
void Write(SDL_Renderer* renderer, FontOfSize font, int size, int x, int y, SDL_Color colour,
           const std::string& text) {
    const Label label = LabelOf(renderer, font, size, text);
    if (label.texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(label.texture, colour.r, colour.g, colour.b);
    const SDL_Rect dest{x < 0 ? (PictureSize - label.width) / 2 : x, y, label.width, label.height};
    SDL_RenderCopy(renderer, label.texture, nullptr, &dest);
}

void Fill(SDL_Renderer* renderer, const SDL_Rect& rect, SDL_Color colour) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, &rect);
}

} // namespace

void DrawPauseOverlay(SDL_Renderer* renderer, FontOfSize font, const Settings& settings) {
    constexpr SDL_Color White{255, 255, 255, 255};
    Fill(renderer, {0, 0, PictureSize, PictureSize}, {0, 0, 0, 205});
    Write(renderer, font, 64, -1, 150, White, "PAUSED");
    Fill(renderer, PauseRule, PauseRuleColour);
    KeyNames bound{};
    for (std::size_t i = 0; i < bound.size(); ++i) {
        bound[i] = SDL_GetScancodeName(settings.keys[i]);
    }
    int y = 270;
    for (const ControlLine& line : ControlLines) {
        Write(renderer, font, 16, 90, y, PauseRuleColour, ControlKeys(line, bound));
        Write(renderer, font, 16, 430, y, White, line.brief);
        y += 28;
    }
}

void DrawVolumeIndicator(SDL_Renderer* renderer, FontOfSize font, const Settings& settings) {
    Fill(renderer, {500, 12, 188, 54}, {0, 0, 0, 200});
    const std::string text =
        settings.mute ? std::string("SOUND OFF") : "VOLUME " + std::to_string(settings.volume);
    Write(renderer, font, 16, 512, 18, {255, 255, 255, 255}, text);
    const int lit = settings.mute ? 0 : settings.volume / VolumeStep;
    for (int step = 0; step < 100 / VolumeStep; ++step) {
        const SDL_Color colour = step < lit ? PauseRuleColour : SDL_Color{80, 80, 80, 255};
        Fill(renderer, {512 + step * 16, 44, 12, 12}, colour);
    }
}

void DrawWatchBar(SDL_Renderer* renderer, FontOfSize font, const std::string& text) {
    Fill(renderer, WatchBar, WatchBarColour);
    // Its text changes every Frame: rendered and let go each time, never kept.
    TTF_Font* f = font(16);
    if (f == nullptr) {
        return;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Solid(f, text.c_str(), {255, 255, 255, 255});
    if (surface == nullptr) {
        return;
    }
    if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface)) {
        const SDL_Rect dest{10, WatchBar.y + (WatchBar.h - surface->h) / 2, surface->w, surface->h};
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        SDL_DestroyTexture(texture);
    }
    SDL_FreeSurface(surface);
}

void ForgetOverlayTexts() {
    for (auto& [key, label] : labels) {
        SDL_DestroyTexture(label.texture);
    }
    labels.clear();
}

} // namespace kit
