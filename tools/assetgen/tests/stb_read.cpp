// The one translation unit that holds stb_image's decoder, used to read the PNGs back.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
