// stb_image's code, once for the page: downloaded pictures (PNG, JPEG) are decoded with it.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
