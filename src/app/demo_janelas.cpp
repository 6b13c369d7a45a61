/*
 * Opens one suite window at a time on the demo company, chosen by name in AbreJanela, for a person
 * to look at. AbreJanela installs the Qt dialogs and the connection-parameters hook, then for
 * every window but cadastro connects and sets company, branch and user to 1. Each helper builds
 * its window and runs the Qt event loop until it closes, except Relatorio, which returns once the
 * preview call returns.
 */
#include "app/demo_janelas.h"

#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "app/demo_cubo.h"
#include "dynamic_reports/cuboapresentacao.h"
#include "shell/glb_relaprev.h"
#include "shell/mdi_menu.h"
#include "shell/prc_para_bd.h"
#include "shell/telas_qt.h"
#include "suite_components/est107.h"
#include "suite_components/glb_comum.h"
#include "suite_components/glb_email.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace kadrel::demo {

namespace {

int Cadastro()
{
    // Registered before the main window loads, so mostraFormulario below finds GLB_COMUM by that
    // name; the factory builds and loads the form when called.
    MDI_MENU::registraFormulario(u"GLB_COMUM"_s, [] {
        auto* form = new GLB_COMUM;
        form->setInicializaVariaveis(u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,-1"_s);
        form->Carrega();
        return form;
    });
    MDI_MENU janela;
    // An empty command line; a failed load gives exit code 1.
    if (!janela.Carrega(QString()))
        return 1;
    if (QScreen* tela = QGuiApplication::primaryScreen())
        janela.setGeometry(tela->availableGeometry());
    janela.showMaximized();
    janela.mostraFormulario(u"GLB_COMUM"_s);
    return QApplication::exec();
}

int Email()
{
    EstadoCore& e = EstadoDoCore();
    // The demo company's message, once.
    ado::Recordset rs;
    if (!SelecionaRegistros(rs, u"GLB_EMAIL"_s, u"CD_CTR"_s, u"CD_EMP = 1 AND CD_FILIAL = 1 AND CD_CTR = 1"_s))
        e.ConexaoBanco->Execute(u"INSERT INTO GLB_EMAIL (CD_EMP, CD_FILIAL, CD_CTR, DE, PARA, ASSUNTO, MENSAGEM, STS_MSG)"
                                u" VALUES (1, 1, 1, 'filial1@kadrel.com.br', 'matriz@kadrel.com.br',"
                                u" 'Conferência do pedido 123', 'O pedido 123 foi conferido sem divergências.', 0)"_s,
                                nullptr, ado::adExecuteNoRecords);
    auto* form = new GLB_EMAIL;
    // Nothing else owns the form, so Qt deletes it when the user closes it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Carrega();
    // The labels get the same values as the stored row.
    form->LBL_DE->setText(u"filial1@kadrel.com.br"_s);
    form->LBL_PARA->setText(u"matriz@kadrel.com.br"_s);
    form->LBL_ASSUNTO->setText(u"Conferência do pedido 123"_s);
    form->txtMsg->setPlainText(u"O pedido 123 foi conferido sem divergências."_s);
    form->LBL_FILIAL_ORIG->setText(u"1"_s);
    form->LBL_NR_CTR->setText(u"1"_s);
    form->show();
    return QApplication::exec();
}

int Relatorio()
{
    // Two orders over the demo company's first products.
    EstadoCore& e = EstadoDoCore();
    ado::Recordset produtos;
    SelecionaRegistros(produtos, u"EST_PROD"_s, u"CD_PROD, DS_PROD"_s, u"CD_EMP = 1"_s, u"CD_PROD"_s);
    QList<QVariantList> linhas;
    const QDateTime hoje(QDate::currentDate(), QTime());
    int n = 0;
    // Stops after six products or at the table's end; an unopened recordset gives no rows.
    // Products 0 to 3 go to order 123, 4 and 5 to 124, each as two lot rows: for n = 2, lots L21
    // and L22, QT_IT 12, QTDE_PROD 12 then 0.
    for (; produtos.State() == ado::adStateOpen && !produtos.Eof() && n < 6; produtos.MoveNext(), ++n) {
        const int pedido = n < 4 ? 123 : 124;
        const QVariant cd = produtos.Fields(0).Value(), ds = produtos.Fields(1).Value();
        for (int lote = 1; lote <= 2; ++lote)
            linhas.append({1, 1, pedido, 42, u"MERCADO BOM PRECO"_s, QString(), u"KADREL"_s, ds, hoje, cd, 10 + n,
                           u"L"_s + QString::number(n) + QString::number(lote), hoje.addDays(180), hoje.addDays(-30),
                           lote == 1 ? 10 + n : 0, QString::number(pedido) + u"-1"_s});
    }
    // Column names in the order each row's values are appended.
    e.RecordsetGlobal = ado::Recordset::DeLinhas(
        {{u"CD_EMP"_s}, {u"CD_FILIAL"_s}, {u"CD_PED"_s}, {u"CD_CLI"_s}, {u"NM_FANT"_s}, {u"NR_REF"_s}, {u"DS_MC"_s},
         {u"DS_PROD"_s}, {u"DT_EMI_PED"_s}, {u"CD_PROD"_s}, {u"QT_IT"_s}, {u"NR_LOTE"_s}, {u"DT_VALID"_s},
         {u"DT_FABR"_s}, {u"QTDE_PROD"_s}, {u"PEDIOFILIAL"_s}},
        linhas);
    EST107 relatorio;
    relatorio.dados().Recordset = e.RecordsetGlobal;
    relatorio.dados().ConnectionString = e.ConexaoBanco->ConnectionString;
    VisualizaRelatorio(relatorio, u"Pedido de venda para conferência"_s, 1);
    // The exit code is 0 whatever the preview did.
    return 0;
}

} // namespace

QStringList Janelas()
{
    return {u"cadastro"_s, u"email"_s, u"relatorio"_s, u"cubo"_s};
}

int AbreJanela(const QString& janela)
{
    InstalaTelasQt();
    InstalaParametrosConexao();
    EstadoCore& e = EstadoDoCore();
    // The connection and current company, branch and user are set before any helper loads its
    // forms; a failed connection exits with 1.
    if (janela != u"cadastro"_s) {
        // The main window's start-up, without the window.
        if (!ConectaBanco(*e.ConexaoBanco))
            return 1;
        e.EmpresaAtual = 1;
        e.FilialAtual = 1;
        e.UsuarioAtual = 1;
    }
    if (janela == u"cadastro"_s)
        return Cadastro();
    if (janela == u"email"_s)
        return Email();
    if (janela == u"cubo"_s) {
        CUBOAPRESENTACAO* cubo = AbreCubo();
        if (!cubo)
            return 1;
        cubo->showMaximized();
        return QApplication::exec();
    }
    // Any name not matched above, relatorio included, opens the report.
    return Relatorio();
}

} // namespace kadrel::demo
