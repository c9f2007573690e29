#!/usr/bin/env bash
# The program maps no library for an image or sound format it never reads
# (SDL2_image and SDL2_mixer are our own builds, inside libquovana), and
# libquovana exports those two libraries' API and none of their insides.
#   check_linked_libraries.sh PROGRAM LIBRARY
set -euo pipefail
status=0
unwanted=$(ldd "$1" | awk '{ print $1 }' |
  grep -E '^lib(SDL2_image|SDL2_mixer|jpeg|tiff|webp|fluidsynth|modplug|opusfile|instpatch)[-.]' || true)
if [ -n "$unwanted" ]; then
  echo "$1 loads libraries for formats the game does not read:" $unwanted >&2
  status=1
fi
exported=$(nm -D --defined-only "$2" | awk '{ print $3 }')
for api in IMG_Load IMG_LoadPNG_RW IMG_SavePNG Mix_OpenAudio Mix_LoadWAV_RW Mix_LoadMUS Mix_PlayChannelTimed; do
  grep -qx "$api" <<<"$exported" || { echo "$2 does not export $api" >&2; status=1; }
done
inside=$(grep -E '^(open_music|music_mixer|load_music_type|meta_tags_[a-z]+|Mix_MusicInterface_[A-Z]+|_Eff_[a-z_0-9]+)$' <<<"$exported" || true)
if [ -n "$inside" ]; then
  echo "$2 exports the mixer's internals:" $inside >&2
  status=1
fi
[ "$status" = 0 ] && echo "$1: only the formats the game reads"
exit "$status"
