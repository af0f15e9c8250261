#pragma once
// Byte stream interface with explicit byte order: every 16- and 32-bit reader
// and writer exists little-endian (LE) and big-endian (BE), independent of
// the machine. Values are assembled byte by byte; no alignment is needed.
// Reads are clipped to the data; missing bytes of a typed read count as 0.

class CStream {
public:
    virtual ~CStream() = default;

    virtual int GetLength() = 0;
    virtual int GetPosition() = 0;
    virtual int SetPosition(int pos) = 0;
    virtual int Skip(int delta) = 0;
    virtual bool IsReadOnly() = 0;
    // Bytes delivered.
    virtual int Read(void* dst, int n) = 0;
    // The typed operations go through Read and Write.
    virtual int ReadByte();          // signed 8-bit
    virtual int ReadUByte();         // 0..255
    virtual int ReadShortLE();       // signed 16-bit
    virtual int ReadUShortLE();      // 0..65535
    virtual int ReadIntLE();
    virtual unsigned int ReadUIntLE();
    virtual int ReadShortBE();
    virtual int ReadUShortBE();
    virtual int ReadIntBE();
    virtual unsigned int ReadUIntBE();
    // Bytes written.
    virtual int Write(const void* src, int n) = 0;
    virtual void WriteByte(int v);      // low 8 bits
    virtual void WriteShortLE(int v);   // low 16 bits
    virtual void WriteIntLE(int v);
    virtual void WriteShortBE(int v);
    virtual void WriteIntBE(int v);
    // True when everything was released or written back.
    virtual bool Close() = 0;

private:
    // Reads n bytes; the bytes that do not arrive are 0.
    void ReadBytes(unsigned char* dst, int n);
};
