/* What the runtime lends a video driver plug-in: a table of services, handed
 * over through the driver's ConnectVideoDriver before it is first opened.
 * A driver compiles none of the runtime's code; its settings, screenshots and
 * messages go through this table, so the runtime's files and state have one
 * owner. Plain C, so that both sides (and a driver written in C) read the
 * same layout. */
#ifndef TALVON_VIDEO_DRIVER_HOST_H
#define TALVON_VIDEO_DRIVER_HOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version of the whole binary interface: this table and the sixteen
 * entry points. Raised whenever either changes in a way a driver built
 * before would misread; the runtime loads only a driver of its own version. */
#define TALVON_VIDEO_DRIVER_VERSION 1

/* Every service gets the table's context back as its first argument. Texts
 * are zero-terminated. The table and its context stay valid until the
 * runtime releases the driver. */
typedef struct TalvonDriverHost {
  uint32_t version; /* TALVON_VIDEO_DRIVER_VERSION of the runtime */
  uint32_t size;    /* sizeof(TalvonDriverHost) as the runtime was built */
  void* context;

  /* A value of the driver's settings file (the keys before any [section];
   * the player's copy when there is one), or the fallback when it has none. */
  int (*ReadSettingInt)(void* context, const char* key, int fallback);
  /* The same as text, at most size - 1 bytes and a zero written to value. */
  void (*ReadSettingText)(void* context, const char* key, const char* fallback, char* value, int size);
  /* Sets key=value in the player's copy of the settings file, keeping its
   * other lines; 0 (after saying why on the terminal) when it can't. */
  int (*WriteSetting)(void* context, const char* key, const char* value);
  /* Saves width x height pixels (four bytes each: red, green, blue, alpha;
   * row by row from the top) as a PNG file under a new name in a place of
   * the runtime's choosing. The line to show the player (where it went, or
   * that it failed) goes to note, at most note_size - 1 bytes and a zero;
   * 1 when saved. */
  int (*SaveScreenshot)(void* context, int width, int height, const void* pixels, char* note, int note_size);
  /* Writes the line and a line feed to the player's terminal, its control
   * bytes shown, never obeyed. */
  void (*PrintLine)(void* context, const char* line);
} TalvonDriverHost;

/* Exported by every driver as ConnectVideoDriver; the runtime calls it
 * first, before InitVideoDriver. The driver keeps the table when it is of its
 * own version and returns the TALVON_VIDEO_DRIVER_VERSION it was built with;
 * a driver of another version (or without this entry point) is not loaded. */
typedef uint32_t (*ConnectVideoDriverFn)(const TalvonDriverHost* host);

#ifdef __cplusplus
}
#endif

#endif
