#pragma once
// The dynamic-report viewer on the sales recordset of the cube's tests, on
// each engine: the test database as the shared connection, users 1 and 2.
#include "dynamic_reports/cuboapresentacao.h"
#include "support/sessao_teste.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace kadrel::teste {

class VisorMotores : public SessaoTeste {
protected:
    void SetUp() override;
    void reiniciaEstado() override;

    // The viewer loaded for the calling screen with Filial on the rows,
    // Produto on the columns and the facts Valor and Qtde.
    std::unique_ptr<CUBOAPRESENTACAO> abre(const QString& tela = QStringLiteral("PDV_RESUMO_FILIAL"));
    // The viewer of the sales rows loaded with these definitions (the spare record added).
    std::unique_ptr<CUBOAPRESENTACAO> abre(const QString& tela, ListaCampos campos);
    // A visible definition.
    static CampoCubo campo(int tipo, const QString& nm, const QString& ds, int opcao = 0);
    // Chooses, in the context menu that the next call shows, the item that
    // `escolhe` picks from their texts (-1 dismisses it); the texts go to `itens`.
    static void escolheNoMenu(std::function<int(const QStringList&)> escolhe, QStringList* itens = nullptr);
    // A click on a tool-bar button (a check button changes state first).
    static void clica(CUBOAPRESENTACAO& janela, const QString& chave);
    // `molde` saved as a cube's file and opened through the viewer's "Abrir" (the boxes cleared first); the file.
    QString abreArquivoCubo(CUBOAPRESENTACAO& janela, const cubo::Cubo& molde);
    // The texts of the message boxes shown so far.
    QStringList textos() const { return dialogos.Textos(); }
    // The scenario list's rows as "cell|cell|cell".
    static QStringList linhasCenarios(const CUBOAPRESENTACAO& janela);
    // The grid the cube shows, as text.
    static std::string grade(CUBOAPRESENTACAO& janela);
    // A scenario row put straight into the table.
    void gravaCenario(const QString& tela, const QString& nome, int usuario, const QByteArray& arquivo,
                      const QString& data = QStringLiteral("2026-03-01 10:15:00"));
};

} // namespace kadrel::teste
