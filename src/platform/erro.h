#pragma once
#include <QString>
#include <exception>
#include <string>

namespace kadrel {

// A runtime error as the original runtime raised it: number, source and
// description. Thrown where the program raises an error, caught where it is
// handled (mostly by TrataErro).
class Erro : public std::exception {
public:
    Erro(int numero, QString origem, QString descricao);

    int numero() const { return numero_; }
    const QString& origem() const { return origem_; }
    const QString& descricao() const { return descricao_; }
    const char* what() const noexcept override { return texto_.c_str(); }

private:
    int numero_;
    QString origem_;
    QString descricao_;
    std::string texto_;
};

// The numbers the program relies on.
namespace erros {
constexpr int ArgumentoInvalido = 5;   // "Invalid procedure call or argument"
constexpr int Estouro = 6;             // "Overflow"
constexpr int TipoIncompativel = 13;   // "Type mismatch"
constexpr int UsoInvalidoNull = 94;    // "Invalid use of Null"
constexpr int AcessoArquivo = 75;      // "Path/File access error"
constexpr int ObjetoNaoDefinido = 91;  // "Object variable or With block variable not set"
constexpr int MembroNaoSuportado = 438; // "Object doesn't support this property or method"
constexpr int BancoDados = 9999;       // raised by the program for database and validation failures
}

} // namespace kadrel
