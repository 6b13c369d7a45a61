/*
 * Sets up the accounting configuration form on a seeded test database. TesteConfiguracao fills the
 * tables after the session setup. abre() then builds and loads a FormTeste, which the fixture owns
 * until TearDown. FormTeste logs each saver call in chamadas and inserts one PG_TP_FORN marker row
 * per call. A test can then count those rows to tell whether the dispatcher's transaction
 * committed or rolled back.
 */
#pragma once
// The configuration form on a fresh test database of each engine: a company
// with three branches, natures of movement, plan accounts and cost centres.
// FormTeste stands in for the savers of the other tabs: each one writes a
// marker row, may fail, and logs its call.
#include "../shell/sessao_fixture.h"

#include "accounting_config/ctb_conf.h"
#include "core/estado.h"
#include "platform/erro.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace kadrel::teste {

class FormTeste : public CTB_CONF {
public:
    // Result of every saver; a saver with `erro` set writes its marker and then raises it.
    bool resultado = true;
    // Set to make every saver raise a database error after its marker insert, so the rollback path
    // can be checked by counting rows.
    bool erro = false;
    // Names of the savers, and of MostraContasCaixa, in call order; tests clear it before a save
    // and compare it as a whole.
    QStringList chamadas;
    // Run inside MostraContasCaixa when set, so a test can sample the database and the dialog log
    // at the moment the cash accounts are refreshed.
    std::function<void()> aoMostrarContasCaixa;

    bool grava(const char* nome)
    {
        chamadas << QString::fromLatin1(nome);
        // The key is the number of calls so far, so two savers in one save get distinct keys: on
        // tab 1 they are 1 and 2.
        EstadoDoCore().ConexaoBanco->Execute(
            QStringLiteral("INSERT INTO PG_TP_FORN (CD_EMP, CD_TP_FORN, DS_TP) VALUES (9, %1, 'MARCA')").arg(chamadas.size()));
        if (erro)
            throw Erro(erros::BancoDados, FonteErro, QStringLiteral("Conta inválida."));
        return resultado;
    }
    bool GravaEntidadesDoacao() override { return grava("GravaEntidadesDoacao"); }
    bool ExcluiContasFiliais(ListaItens&) override { return grava("ExcluiContasFiliais"); }
    bool GravaContasFiliais() override { return grava("GravaContasFiliais"); }
    bool GravaContasBancarias() override { return grava("GravaContasBancarias"); }
    bool GravaContasAdmCartao() override { return grava("GravaContasAdmCartao"); }
    bool GravaContasConvenios() override { return grava("GravaContasConvenios"); }
    bool GravaContasConveniosPbm() override { return grava("GravaContasConveniosPbm"); }
    bool GravaContaCliente() override { return grava("GravaContaCliente"); }
    bool GravaContasClientes() override { return grava("GravaContasClientes"); }
    bool GravaContaCaixaFilial() override { return grava("GravaContaCaixaFilial"); }
    bool GravaContaFornecedor() override { return grava("GravaContaFornecedor"); }
    bool GravaContasFornecedores() override { return grava("GravaContasFornecedores"); }
    bool GravaCentroCustoCaixa() override { return grava("GravaCentroCustoCaixa"); }
    // Logged like a saver but writes no marker, so a tab 8 save leaves one row fewer than its
    // logged calls.
    void MostraContasCaixa() override
    {
        chamadas << QStringLiteral("MostraContasCaixa");
        if (aoMostrarContasCaixa)
            aoMostrarContasCaixa();
    }
};

class TesteConfiguracao : public TesteSessao {
protected:
    void SetUp() override
    {
        TesteSessao::SetUp();
        if (IsSkipped())
            return;
        // The seeds mix rows the form shows with rows it must leave out. These include an inactive
        // nature, an inactive account, an account and a cost centre of company 2, and a centre
        // with CNT_LANCTO 0. User 1 has all three branches, user 2 has only branch 2, and user 3
        // has none.
        executa({
            QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT, TP_CTR_PERC_DESC) VALUES (1, 'EMPRESA', 0)"),
            QStringLiteral("INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (1, 'GRUPO', 0)"),
            QStringLiteral("INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, ORDEM_LST_FILIAL, STS_FILIAL)"
                           " VALUES (1, 1, 'LOJA UM', 'UM', 1, 0), (1, 2, 'LOJA DOIS', 'DOIS', 2, 0),"
                           " (1, 3, 'LOJA TRES', 'TRES', 3, 0)"),
            QStringLiteral("INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3)"),
            QStringLiteral("INSERT INTO GLB_USU (CD_USU, CD_CARGO, NM_USU, DBA, SIT, USU_TELE, MASTER) VALUES"
                           " (1, 1, 'MASTER', 1, 0, 0, 1), (2, 2, 'UMA FILIAL', 0, 0, 0, 0), (3, 2, 'NENHUMA', 0, 0, 0, 0)"),
            QStringLiteral("INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3), (2, 1, 2)"),
            QStringLiteral("INSERT INTO GLB_USU_PRC_GRP_ECON (CD_USU, CD_GRP_ECON) VALUES (1, 1), (2, 1), (3, 1)"),
            QStringLiteral("INSERT INTO GLB_MOV_OP (CD_MOV_OP, DS_MOV_OP, STS_MOV) VALUES (1, 'vendas', 0), (2, 'compras', 0),"
                           " (3, 'inativa', 1)"),
            QStringLiteral("INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, STS_CNT, TP_DESP_REC, CD_CNT_CTB_RED)"
                           " VALUES (1, 101, 'CUSTO', '3.1.01', 0, 0, 3101), (1, 102, 'INATIVA', '3.1.09', 1, 0, 3109),"
                           " (1, 201, 'RECEITA', '4.1.01', 0, 1, NULL), (2, 103, 'OUTRA EMPRESA', '3.1.02', 0, 0, 3102)"),
            QStringLiteral("INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) VALUES"
                           " (1, 1, 'SINTETICO', 0), (1, 2, 'LOJA', 1), (2, 3, 'OUTRA EMPRESA', 1)"),
        });
    }
    void TearDown() override
    {
        // The form is destroyed first, while the session's database is still in place.
        form.reset();
        TesteSessao::TearDown();
    }

    FormTeste& abre()
    {
        form = std::make_unique<FormTeste>();
        form->Carrega();
        return *form;
    }

    std::unique_ptr<FormTeste> form;
};

} // namespace kadrel::teste
