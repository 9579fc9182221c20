#pragma once
// The native table: the process-wide list of host routines that compiled scripts call by index. Entry i
// belongs to the i-th declared script function; entries are only ever appended. Compiled code reaches
// native i through the emulator's trap i, so a bound unit holds trap addresses, never host addresses.
//
// A host routine takes script values (32-bit words) and returns one. NativeCallback<&Fn>() adapts an
// ordinary function: ints arrive as ints, pointer parameters as the objects their words address,
// `int&` parameters as the script variable itself. A pointer or reference word that does not lie in the
// guest arena (a forged or stale word) never reaches the routine: the call is reported and answers 0.
#include "enginecore/StdLib/Array.h"

#include <cstdint>
#include <type_traits>

// Takes the argument words in declaration order (the object first for member natives).
using NativeInvokeFn = uint32_t (*)(const uint32_t* pArgs);

struct SNativeCallback {
    NativeInvokeFn m_pfnInvoke = nullptr;
    // Argument words the routine's own signature takes; -1 when not known.
    int m_nSignatureArgs = -1;
};

struct SNativeEntry {
    NativeInvokeFn m_pfnInvoke;
    // Argument words the script pushes (from the declaration) and the native pops.
    int m_nArgCount;
};

// Appends a native; returns its index.
int AppendNative(const SNativeCallback& callback, int nArgCount);
int GetNativeCount();
// Entry nIndex; null when out of range.
const SNativeEntry* GetNative(int nIndex);
// The address compiled code calls for native nIndex (0 when there is no such trap).
uint32_t GetNativeAddress(int nIndex);
// Calls native nIndex from the host with its argument words; 0 when there is no such native.
uint32_t CallNativeFromHost(int nIndex, const uint32_t* pArgs);
// Index of the native whose routine is running (the innermost one), for its reports; -1 outside natives.
int GetRunningNative();

namespace native_detail {
// True when a word may be handed to a routine as a pointer (null allowed) or reference to nBytes.
bool IsArenaWord(uint32_t nWord, uint32_t nBytes, bool bNullAllowed);
// Reports a routine's refused pointer argument (counted from 0).
void ReportRefusedPointer(int nArgument);

template <class T> bool IsWordUsableAs(uint32_t nWord)
{
    using TBare = std::remove_cvref_t<T>;
    if constexpr (std::is_lvalue_reference_v<T>)
        return IsArenaWord(nWord, sizeof(std::remove_reference_t<T>), false);
    else if constexpr (std::is_pointer_v<TBare>) {
        using TPointee = std::remove_pointer_t<TBare>;
        if constexpr (std::is_void_v<TPointee> || std::is_function_v<TPointee>)
            return IsArenaWord(nWord, 1, true);
        else
            return IsArenaWord(nWord, sizeof(TPointee), true);
    } else
        return true;
}

template <class T> T FromWord(uint32_t nWord)
{
    using TBare = std::remove_cvref_t<T>;
    if constexpr (std::is_lvalue_reference_v<T>)
        return *reinterpret_cast<std::remove_reference_t<T>*>(static_cast<uintptr_t>(nWord));
    else if constexpr (std::is_pointer_v<TBare>)
        return reinterpret_cast<TBare>(static_cast<uintptr_t>(nWord));
    else
        return static_cast<TBare>(static_cast<int32_t>(nWord));
}

template <class R> uint32_t ToWord(R value)
{
    if constexpr (std::is_pointer_v<R>)
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
    else
        return static_cast<uint32_t>(static_cast<int32_t>(value));
}

template <class F> struct SSignature;
template <class R, class... A> struct SSignature<R (*)(A...)> {
    static constexpr int COUNT = sizeof...(A);
    template <auto Fn, size_t... I> static uint32_t Invoke(const uint32_t* pArgs, std::index_sequence<I...>)
    {
        int nRefused = -1;
        ((nRefused < 0 && !IsWordUsableAs<A>(pArgs[I]) ? (nRefused = int(I)) : 0), ...);
        if (nRefused >= 0) {
            ReportRefusedPointer(nRefused);
            return 0;
        }
        if constexpr (std::is_void_v<R>) {
            Fn(FromWord<A>(pArgs[I])...);
            return 0;
        } else {
            return ToWord<R>(Fn(FromWord<A>(pArgs[I])...));
        }
    }
};

template <auto Fn> uint32_t InvokeNative(const uint32_t* pArgs)
{
    using TSig = SSignature<decltype(Fn)>;
    return TSig::template Invoke<Fn>(pArgs, std::make_index_sequence<TSig::COUNT>());
}
}  // namespace native_detail

// The callback for a host function of script-value parameters.
template <auto Fn> constexpr SNativeCallback NativeCallback()
{
    return {&native_detail::InvokeNative<Fn>, native_detail::SSignature<decltype(Fn)>::COUNT};
}
