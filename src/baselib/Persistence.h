#pragma once
// Root of every class whose objects are saved and rebuilt by class: the
// stored form is the class id (a 32-bit word), then the fields of each class
// level from the root down. Loading reads the id and calls the factory the
// class registry holds for it (baselib/ClassRegistry.h).
#include <cstdint>
#include <typeinfo>

#include "Utils/game_string.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"

class CPersistence {
public:
    using Factory = CPersistence* (*)(IJ6Chunk&);

    class Error {
    public:
        virtual ~Error() = default;
        virtual const char* What() const = 0;
    };
    // An id without a factory. Not a CJ6InvalidMapException: loaders catch
    // both and fail the load as a whole.
    class BadClassID : public Error {
    public:
        const char* What() const override { return "persistence bad class ID"; }
    };

    virtual ~CPersistence() = default;
    // 0 for abstract bases; each registered class returns its own m_iClassID.
    virtual uint32_t ClassID() const { return m_iClassID; }
    // Writes the class id; every override calls its base's Store first.
    virtual void Store(IJ6Chunk& chunk) = 0;

    // Reads a class id and returns what its factory builds from the rest of
    // the object; raises BadClassID (after reading only the id) when no
    // factory is registered for it.
    static CPersistence* New(IJ6Chunk& chunk);
    // New, then a check that the object is a T: a valid id of another class
    // raises CJ6InvalidMapException (the object is destroyed) instead of
    // handing out a pointer of the wrong class.
    template <class T>
    static T* NewAs(IJ6Chunk& chunk)
    {
        CPersistence* p = New(chunk);
        // Most loads build exactly a T: one comparison of types, where the
        // cast walks the class tree.
        if (p && typeid(*p) == typeid(T))
            return static_cast<T*>(p);
        T* t = dynamic_cast<T*>(p);
        if (!t) {
            delete p;
            throw CJ6InvalidMapException("object of another class");
        }
        return t;
    }
    // Reads and disregards the class id, then builds a squad leader role
    // (class 73) from the stream.
    static CPersistence* New_HACK_VERSION(IJ6Chunk& chunk);

    // wanted 0: the next free id; else exactly wanted. Replaces a factory
    // registered under the same id.
    static void RegisterClassWhithId(uint32_t& id, Factory factory, uint32_t wanted);
    // The factory registered under id, or null.
    static Factory FactoryOf(uint32_t id);

    static uint8_t LOAD_UINT8(IJ6Chunk& c);
    static int8_t LOAD_INT8(IJ6Chunk& c);
    static char LOAD_char(IJ6Chunk& c);
    static bool LOAD_bool(IJ6Chunk& c);
    static uint16_t LOAD_UINT16(IJ6Chunk& c);
    static int16_t LOAD_INT16(IJ6Chunk& c);
    static uint32_t LOAD_UINT32(IJ6Chunk& c);
    static int32_t LOAD_INT32(IJ6Chunk& c);
    static uint32_t LOAD_ID(IJ6Chunk& c);
    static float LOAD_FLOAT32(IJ6Chunk& c);
    static double LOAD_FLOAT64(IJ6Chunk& c);
    // Length-prefixed, as Serial::SerializeIn reads it.
    static game_string LOAD_CStr(IJ6Chunk& c);

    // The stored forms the LOAD_ readers take back: little-endian, no padding.
    static void SAVE_UINT8(IJ6Chunk& c, uint8_t v);
    static void SAVE_INT8(IJ6Chunk& c, int8_t v);
    static void SAVE_UINT16(IJ6Chunk& c, uint16_t v);
    static void SAVE_INT16(IJ6Chunk& c, int16_t v);
    static void SAVE_UINT32(IJ6Chunk& c, uint32_t v);
    static void SAVE_INT32(IJ6Chunk& c, int32_t v);

    static uint32_t m_iClassID;      // 0, never registered
    static uint32_t m_iNextClassID;  // the next id handed out, from 1
};

// The factory of a class with a loading constructor X(IJ6Chunk&). A new
// expression gives the memory back through the class's own operator delete
// when the constructor raises.
template <class T>
CPersistence* PersistentFactory(IJ6Chunk& chunk)
{
    return new T(chunk);
}
