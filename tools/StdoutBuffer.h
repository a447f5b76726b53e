// SPDX-License-Identifier: MIT
// Output of the tool's commands, collected in a large buffer and written to standard output in
// few calls. A failed write is remembered, so the command can end with an error status.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class TStdoutBuffer
{
public:
    TStdoutBuffer() { FBuffer.reserve(Capacity + 256); }
    ~TStdoutBuffer() { Flush(); }
    TStdoutBuffer(const TStdoutBuffer&) = delete;
    TStdoutBuffer& operator=(const TStdoutBuffer&) = delete;

    // The buffer itself, for callers that append in a tight loop; MaybeFlush after each line.
    std::string& Buffer() { return FBuffer; }
    void Put(char c) { FBuffer += c; }
    void Put(std::string_view s) { FBuffer += s; }
    void Put(std::size_t value)
    {
        char digits[24];
        FBuffer.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    void EndLine()
    {
        FBuffer += '\n';
        MaybeFlush();
    }
    void MaybeFlush()
    {
        if (FBuffer.size() >= Capacity)
            Flush();
    }
    bool Flush()
    {
        if (!FBuffer.empty() && std::fwrite(FBuffer.data(), 1, FBuffer.size(), stdout) != FBuffer.size())
            FFailed = true;
        FBuffer.clear();
        return !FFailed;
    }
    // Writes what is left; false when any write failed.
    bool Finish() { return Flush() && std::fflush(stdout) == 0; }

private:
    static constexpr std::size_t Capacity = std::size_t(1) << 20;
    std::string FBuffer;
    bool FFailed = false;
};
