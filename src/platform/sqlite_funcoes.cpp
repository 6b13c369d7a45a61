#include "platform/sqlite_funcoes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace kadrel::sqlite {

namespace {

// ---- Exact SUM

__extension__ typedef __int128 Inteiro128;
constexpr int escalaMaxima = 24;
const Inteiro128 limite = Inteiro128(1000000000000000000LL) * Inteiro128(1000000000000000000LL);   // 10^36

Inteiro128 potencia10(int n)
{
    Inteiro128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

struct Soma {
    long long contagem = 0;
    bool real = false;        // a floating or text value took part
    bool estouroInteiro = false;
    bool largo = false;       // beyond the exact range: the double sum answers
    long long inteiro = 0;
    Inteiro128 mantissa = 0;
    int escala = 0;
    double aproximada = 0;
};

// A double as the decimal of 15 significant digits it stands for: mantissa and scale.
bool decimalDe(double d, long long& mantissa, int& escala)
{
    // As "%.15g" writes it (the same digits, without the locale and format parsing of printf).
    char texto[40];
    const auto fim = std::to_chars(texto, texto + sizeof texto - 1, d, std::chars_format::general, 15).ptr;
    *fim = '\0';
    const char* p = texto;
    bool negativo = false;
    if (*p == '-') {
        negativo = true;
        ++p;
    }
    long long m = 0;
    int e = 0, digitosLidos = 0;
    bool fracao = false;
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.') {
            fracao = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            return false;   // inf, nan
        m = m * 10 + (*p - '0');
        ++digitosLidos;
        if (fracao)
            ++e;
    }
    if (*p == 'e')
        e -= std::atoi(p + 1);
    if (digitosLidos == 0)
        return false;
    mantissa = negativo ? -m : m;
    escala = e;
    return true;
}

void acumula(Soma& s, sqlite3_value* v, int sinal)
{
    const int tipo = sqlite3_value_numeric_type(v);
    if (tipo == SQLITE_NULL)
        return;
    s.contagem += sinal;
    if (tipo == SQLITE_INTEGER) {
        const long long i = sqlite3_value_int64(v);
        if (!s.estouroInteiro && __builtin_add_overflow(s.inteiro, sinal * i, &s.inteiro))
            s.estouroInteiro = true;
        s.aproximada += sinal * double(i);
        if (!s.largo)
            s.mantissa += sinal * Inteiro128(i) * potencia10(s.escala);
    } else {
        const double d = sqlite3_value_double(v);
        s.real = true;
        s.aproximada += sinal * d;
        long long m = 0;
        int e = 0;
        if (s.largo || !decimalDe(d, m, e)) {
            s.largo = true;
            return;
        }
        Inteiro128 termo = m;
        if (e < 0) {
            termo *= potencia10(-e);
            e = 0;
        }
        if (e > escalaMaxima) {
            // Far below a cent: rounded away (half away from zero).
            const Inteiro128 divisor = potencia10(e - escalaMaxima);
            termo = (termo + (termo < 0 ? -divisor / 2 : divisor / 2)) / divisor;
            e = escalaMaxima;
        }
        if (e > s.escala) {
            s.mantissa *= potencia10(e - s.escala);
            s.escala = e;
        } else {
            termo *= potencia10(s.escala - e);
        }
        s.mantissa += sinal * termo;
    }
    if (s.mantissa > limite || s.mantissa < -limite)
        s.largo = true;
}

// The sum of the group: SQLite's memory for it is zeroed but only 8-byte
// aligned, and the 128-bit mantissa wants 16, so the sum starts at the first
// aligned byte of a block that has room for the shift. Null before the first
// row when `cria` is false.
Soma* somaDe(sqlite3_context* ctx, bool cria)
{
    void* bloco = sqlite3_aggregate_context(ctx, cria ? int(sizeof(Soma) + alignof(Soma)) : 0);
    if (!bloco)
        return nullptr;
    const auto endereco = reinterpret_cast<std::uintptr_t>(bloco);
    return reinterpret_cast<Soma*>((endereco + alignof(Soma) - 1) & ~std::uintptr_t(alignof(Soma) - 1));
}

void passo(sqlite3_context* ctx, int, sqlite3_value** args)
{
    if (auto* s = somaDe(ctx, true))
        acumula(*s, args[0], 1);
}

void inverso(sqlite3_context* ctx, int, sqlite3_value** args)
{
    if (auto* s = somaDe(ctx, true))
        acumula(*s, args[0], -1);
}

void resultado(sqlite3_context* ctx)
{
    auto* s = somaDe(ctx, false);
    if (!s || s->contagem <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->real) {
        if (s->estouroInteiro)
            sqlite3_result_error(ctx, "integer overflow", -1);
        else
            sqlite3_result_int64(ctx, s->inteiro);
        return;
    }
    if (s->largo) {
        sqlite3_result_double(ctx, s->aproximada);
        return;
    }
    // The exact decimal, then the double nearest to it.
    char texto[80];
    char* p = texto + sizeof texto;
    *--p = '\0';
    Inteiro128 m = s->mantissa < 0 ? -s->mantissa : s->mantissa;
    int casas = 0;
    do {
        *--p = char('0' + int(m % 10));
        m /= 10;
        if (++casas == s->escala && s->escala > 0)
            *--p = '.';
    } while (m != 0 || casas < s->escala);
    if (*p == '.')
        *--p = '0';
    if (s->mantissa < 0)
        *--p = '-';
    sqlite3_result_double(ctx, std::strtod(p, nullptr));
}

void valorAtual(sqlite3_context* ctx)
{
    resultado(ctx);
}

} // namespace

void RegistraFuncoes(sqlite3* banco)
{
    sqlite3_create_window_function(banco, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, passo, resultado,
                                   valorAtual, inverso, nullptr);
}

void DimensionaCache(sqlite3* banco)
{
    sqlite3_int64 bytes = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(banco, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size", -1, &st,
                           nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        bytes = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // The map reads the file's pages in place (the system shares and frees them);
    // the cache holds what is written and the temporary b-trees of sorts.
    constexpr sqlite3_int64 teto = sqlite3_int64(1) << 30;
    const sqlite3_int64 mapa = std::min(teto, bytes + (sqlite3_int64(64) << 20));
    char sql[120];
    std::snprintf(sql, sizeof sql, "PRAGMA mmap_size = %lld; PRAGMA cache_size = -16384", static_cast<long long>(mapa));
    sqlite3_exec(banco, sql, nullptr, nullptr, nullptr);

    // Without statistics the planner guesses, and for a join of a view it
    // guesses a walk of a whole table; the server keeps its statistics, so
    // does a database of some size here (once; PRAGMA optimize at close after).
    constexpr sqlite3_int64 tamanhoComEstatisticas = sqlite3_int64(4) << 20;
    if (bytes < tamanhoComEstatisticas)
        return;
    st = nullptr;
    bool temEstatisticas = false;
    if (sqlite3_prepare_v2(banco, "SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'", -1, &st, nullptr)
        == SQLITE_OK)
        temEstatisticas = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!temEstatisticas)
        sqlite3_exec(banco, "ANALYZE", nullptr, nullptr, nullptr);
}

void AoFechar(sqlite3* banco)
{
    sqlite3_exec(banco, "PRAGMA optimize", nullptr, nullptr, nullptr);
}

} // namespace kadrel::sqlite
