#pragma once
// Reads the information chunks of a map file (size, players, set-ups,
// texts, preview) without building the world. One map at a time: the
// module keeps what MA_OpenMapFile read until MA_CloseMapFile or the next
// open. Texts handed out are new copies (strdup) that the caller releases.
#include <cstdint>
#include <cstdio>

#include "MapAccess/PlayerData.h"

// Status codes of MA_OpenMapFile.
enum : int {
    MA_STATUS_OK = 0,
    MA_STATUS_NO_MEMORY = 2,
    MA_STATUS_DAMAGED = 3,
    MA_STATUS_NOT_A_MAP = 4,
    MA_STATUS_CANNOT_OPEN = 5,
};

int GetMapAccessInterfaceVersion();  // 103

void MA_OpenMapFile(const char* path, int* checksum, int* status, int wantPreview);
void MA_CloseMapFile();
void MA_GetNumberOfPlayers(int* n);
void MA_GetMapData(int* mapSize, int* modeFlags, int* optionFlags, int* value, int* empty);
// The pixels stay owned by the module until the next open or close.
void MA_GetPreviewMapRawData(int* width, int* height, uint16_t** pixels);
void MA_IsEditorMap(int* flag);
void MA_IsCampaignMap(int* flag);
void MA_GetDataChecksums(int* buildingBits, int* objectBits);
void MA_GetDescriptionText(int which, char** text);
void MA_GetNumberOfSetups(int* n);
void MA_GetPlayerData(int player, int setup, int* race, int* x, int* y, char** name, char** setupName, int* control,
                      int* noTeam, int* team);
int CalcChecksumOfFile(void* file, int* checksum);

namespace MapAccess {

inline constexpr unsigned int kWorkBufferSize = 262168;
inline constexpr unsigned int kTextSize = 8192;  // characters; buffers hold one more
inline constexpr int kMinPreviewEdge = 128;
inline constexpr int kMaxPreviewEdge = 1024;

void InitVariables();
void ReleaseMemory();
// Unpacks a body in place; body must hold max(storedSize, unpackedSize)
// bytes. 1 when it is raw or unpacks to exactly unpackedSize bytes.
int ReadChunk(void* body, int storedSize, int unpackedSize);
void Cryption(unsigned char* bytes, unsigned long n);
// Buffered reads and seeks in the form of the system's original file calls.
unsigned int ReadFile(FILE* f, void* dst, unsigned int n, unsigned int* done, void* extra);
long SetFilePointer(FILE* f, long offset, long* high, unsigned int method);

} // namespace MapAccess
