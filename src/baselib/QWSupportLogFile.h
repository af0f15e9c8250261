#pragma once
// Log sink: prints what it is given to standard output and hands a copy to
// LogToFile, which keeps nothing.

class CQWSupportLogFile {
public:
    virtual ~CQWSupportLogFile() = default;
    // Prints exactly length characters of data, then passes a zero-terminated
    // copy of them to LogToFile.
    virtual void Write(const void* data, unsigned int length);
    // Write(text, strlen(text)); a null text does nothing.
    virtual void Print(const char* text);
    // Formats into 1024 bytes (at most 1023 characters), then Write; a null
    // format does nothing.
    virtual void PrintF(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The file side of the log sink; writes nothing.
void LogToFile(const char* text);
