#pragma once
// Shared helpers of the encoder tests: operand shorthands and the code buffer as hex text.
#include "gamecore/ScriptRuntime/AsmGen.h"

#include <cstdio>
#include <string>

namespace asmtest {
using SOperand = CAsmGen::SOperand;

inline SOperand R(int nReg) { return SOperand::Reg(nReg); }
inline SOperand I(int32_t nValue) { return SOperand::Imm(nValue); }
inline SOperand I32(int32_t nValue) { return SOperand::Imm32(nValue); }
inline SOperand M(int nSize, int nBase, int32_t nDisp = 0, int nIndex = 0, int nScale = 1)
{
    return SOperand::Mem(nSize, nBase, nDisp, nIndex, nScale);
}

// "8b 0d 78 56 34 12"
inline std::string Hex(const uint8_t* pBytes, int nCount)
{
    std::string strOut;
    char szByte[4];
    for (int i = 0; i < nCount; ++i) {
        std::snprintf(szByte, sizeof(szByte), i ? " %02x" : "%02x", pBytes[i]);
        strOut += szByte;
    }
    return strOut;
}
inline std::string Hex(const CAsmGen& gen) { return Hex(gen.GetCode().GetData(), gen.GetCode().GetSize()); }
}  // namespace asmtest
