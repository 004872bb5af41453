/* Opens a window with an OpenGL 3.3 core context and exits 0 when it got one. */
#include <SDL3/SDL.h>
#include <stdio.h>

int main(void)
{
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        fprintf(stderr, "verify_sdl3: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    /* The attributes must be set before the window is created, because SDL uses them to choose the
       window's pixel format and then the context. */
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window *w = SDL_CreateWindow("verify", 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        fprintf(stderr, "verify_sdl3: SDL_CreateWindow: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        fprintf(stderr, "verify_sdl3: SDL_GL_CreateContext: %s\n", SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_Quit();
        return 1;
    }
    int major = 0, minor = 0, profile = 0;
    /* Asks what the context really has, as a driver may grant something other than the request;
       this needs the context still current. */
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    /* A higher major version passes whatever its minor: 4.0 is accepted, 3.2 is not. */
    int ok = (major > 3 || (major == 3 && minor >= 3)) && profile == SDL_GL_CONTEXT_PROFILE_CORE;
    SDL_GL_DestroyContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    if (!ok) {
        fprintf(stderr, "verify_sdl3: got OpenGL %d.%d profile %d\n", major, minor, profile);
        return 1;
    }
    return 0;
}
