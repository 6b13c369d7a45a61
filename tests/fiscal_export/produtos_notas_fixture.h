#pragma once
// The product and invoice writers of the fiscal form on a fresh test database:
// a session (shell's fixture), the form with branch 1 and March 2025 chosen,
// the fiscal file open in a temporary folder and the master rows that every
// case shares (branch, units, merchandise lines, products, city, supplier,
// client, series).
#include "fiscal_export/glb_gera_arq.h"
#include "shell/sessao_fixture.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kadrel::teste {

// Column values of a row as SQL literals ("'ABC'", "NULL", "12.5").
using Colunas = QMap<QString, QString>;

class TesteProdutosNotas : public TesteSessao {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    using TesteSessao::executa;
    // An INSERT of the defaults with some columns replaced.
    void insere(const QString& tabela, const Colunas& padroes, const Colunas& valores);
    // The same with the row's key columns.
    void linhaComChaves(const QString& tabela, const Colunas& padroes, const Colunas& chaves, const Colunas& valores);
    void notaEntrada(int cdNf, const Colunas& valores = {});
    void itemEntrada(int cdNf, int item, const Colunas& valores = {});
    void notaSaida(int cdNf, const Colunas& valores = {});
    void itemSaida(int cdNf, int item, const Colunas& valores = {});
    void cupom(int cdVd, int situacao, const QString& data = QStringLiteral("'2025-03-10'"));
    void itemCupom(int cdVd, int item, const Colunas& valores = {});

    // Runs a writer, closes the file and returns its bytes; an error the writer
    // raises is kept in `erro` (0 when none).
    QByteArray roda(const std::function<void()>& escritor);
    // The file's lines, and a field (numbered from 1) of a line.
    static QStringList linhas(const QByteArray& arquivo);
    static QString campo(const QString& linha, int numero);
    static QStringList tipos(const QByteArray& arquivo);
    // Field `numero` of the lines of one record type, in file order.
    static QStringList camposDe(const QByteArray& arquivo, const QString& tipo, int numero);
    // The bytes of a golden file, with {HOJE} replaced by today's date.
    static QByteArray golden(const QString& nome);
    // Compares the bytes with a golden file; on a difference the bytes are kept
    // beside the build for inspection.
    static void comparaGolden(const QString& nome, const QByteArray& arquivo);

    std::unique_ptr<GLB_GERA_ARQ> form;
    QString caminho;
    int erro = 0;
};

// The cross-engine case (produtos_notas_casos_fixture.cpp); each test program
// instantiates it with its engine.
class ProdutosENotas : public TesteProdutosNotas {};

} // namespace kadrel::teste
