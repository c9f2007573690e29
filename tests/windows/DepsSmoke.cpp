#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <box2d/box2d.h>
#include <zlib.h>
#include <cstdio>
#include <pugixml.hpp>

// Every library of the Windows build linked statically and used once under
// Wine: a PNG and an Ogg Vorbis file from the game's assets, a physics step,
// an XML read and a checksum. Run by scripts/windows-deps-check.
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::printf("init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* s = IMG_Load(argv[1]);
    std::printf("png: %dx%d\n", s ? s->w : -1, s ? s->h : -1);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) std::printf("mix: %s\n", Mix_GetError());
    Mix_Music* m = Mix_LoadMUS(argv[2]);
    std::printf("ogg: %s\n", m ? "loaded" : Mix_GetError());
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.angularVelocity = 1.0f;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape c;
    c.m_radius = 1;
    body->CreateFixture(&c, 1);
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60, 8, 3);
    std::printf("box2d: angle %.9g\n", body->GetAngle());
    pugi::xml_document doc;
    doc.load_string("<a b='1'/>");
    std::printf("pugixml: %d crc %lx\n", doc.child("a").attribute("b").as_int(), crc32(0, (const Bytef*)"abc", 3));
    return 0;
}
