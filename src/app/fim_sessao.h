#pragma once

namespace kadrel {

// Declared right after the application object: at the end of main the windows
// go first, then this releases the program's state (the shared connection
// closed, every subsystem's state back to its start), and only then does the
// application object take Qt's own state (Qt SQL's included) with it.
class FimDaSessao {
public:
    FimDaSessao() = default;
    ~FimDaSessao();
    FimDaSessao(const FimDaSessao&) = delete;
    FimDaSessao& operator=(const FimDaSessao&) = delete;
};

} // namespace kadrel
