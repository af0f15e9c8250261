#pragma once
// Writer of ActionScript 3 byte-code blocks (ABC) and the DoABC tag (82):
// pools filled on demand, method infos, instances with their classes,
// scripts and method bodies. Code bytes are given as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "SwfMovieWriter.h"

class CAbcWriter {
public:
    struct Trait {
        int name = 0;  // multiname index
        int kind = 0;  // low four bits; attributes in the high four
        int first = 0;  // slot or dispatch id
        int second = 0; // type name, method, class or function index
        int valueIndex = 0;
        int valueKind = 0;
        std::vector<int> metadata;  // written with the 0x40 attribute bit
    };

    // Pool entries (index from 1; equal values share an entry).
    int String(const std::string& text);
    int Int(int32_t value);
    int Double(double value);
    // A QName in namespace 0 of the string.
    int QName(const std::string& name);

    // A method info of paramCount untyped parameters; its index.
    int Method(int paramCount = 0, int flags = 0);
    void Body(int method, int localCount, const SwfBytes& code, const std::vector<Trait>& traits = {});
    // One instance and its class; the instance's initialiser is iinit.
    void Class(int name, int superName, int iinit, int cinit, const std::vector<Trait>& instanceTraits = {},
               const std::vector<Trait>& classTraits = {});
    void Script(int init, const std::vector<Trait>& traits = {});
    // A metadata entry with no items.
    void Metadata(int name);

    SwfBytes Block() const;

    // The variable-length unsigned integer of the format.
    static void U30(SwfBytes& out, uint32_t value);

private:
    struct MethodInfo {
        int params;
        int flags;
    };
    struct BodyInfo {
        int method;
        int locals;
        SwfBytes code;
        std::vector<Trait> traits;
    };
    struct ClassInfo {
        int name, superName, iinit, cinit;
        std::vector<Trait> instanceTraits, classTraits;
    };
    struct ScriptInfo {
        int init;
        std::vector<Trait> traits;
    };
    static void WriteTraits(SwfBytes& out, const std::vector<Trait>& traits);

    std::vector<int32_t> m_vInts;
    std::vector<double> m_vDoubles;
    std::vector<std::string> m_vStrings;
    std::vector<int> m_vQNames;  // string index per multiname
    std::vector<MethodInfo> m_vMethods;
    std::vector<int> m_vMetadata;
    std::vector<ClassInfo> m_vClasses;
    std::vector<ScriptInfo> m_vScripts;
    std::vector<BodyInfo> m_vBodies;
};

namespace SwfAbc {
SwfBytes DoABC(const SwfBytes& block, const std::string& name = "", uint32_t flags = 1);
}
