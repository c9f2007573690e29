// Names the drawing library's texture without including it.
struct SDL_Texture;
