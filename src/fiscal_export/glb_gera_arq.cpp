#include "fiscal_export/glb_gera_arq.h"
#include "core/datas_sql.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kadrel {

namespace {
QCheckBox* caixa(const char* nome, const QString& legenda, QWidget* pai)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}
} // namespace

GLB_GERA_ARQ::GLB_GERA_ARQ(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GLB_GERA_ARQ"));
    setWindowTitle(QStringLiteral("Geração de arquivos para troca de informação Morvane"));
    SSTab2 = new Abas(QStringLiteral("SSTab2"),
                      {QStringLiteral("Geração de Arquivo"), QStringLiteral("Configuração de Código Acumulador por CFOP")},
                      this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(SSTab2);
    montaAba0(SSTab2->Pagina(0));
    montaAba1(SSTab2->Pagina(1));
}

GLB_GERA_ARQ::~GLB_GERA_ARQ() = default;

void GLB_GERA_ARQ::montaAba0(QWidget* pagina)
{
    auto* g = new QGridLayout(pagina);
    g->addWidget(new QLabel(QStringLiteral("Selecione uma Filial/Entidade"), pagina), 0, 0);
    LST_FILIAL = new ListaItens(QStringLiteral("LST_FILIAL"), pagina);
    g->addWidget(LST_FILIAL, 1, 0, 6, 1);

    auto* periodo = new QGroupBox(QStringLiteral("Período de Movimentação"), pagina);
    auto* gp = new QGridLayout(periodo);
    gp->addWidget(new QLabel(QStringLiteral("Data Inicial"), periodo), 0, 0);
    MSK_DT_INI = new CaixaMascara(QStringLiteral("MSK_DT_INI"), QStringLiteral("##/##/####"), periodo);
    gp->addWidget(MSK_DT_INI, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Data Final"), periodo), 1, 0);
    MSK_DT_FIM = new CaixaMascara(QStringLiteral("MSK_DT_FIM"), QStringLiteral("##/##/####"), periodo);
    gp->addWidget(MSK_DT_FIM, 1, 1);
    g->addWidget(periodo, 1, 1);

    CHK_CENTRO_CUSTO = caixa("CHK_CENTRO_CUSTO", QStringLiteral("Gerar centro de custo"), pagina);
    CHK_CNT_CTB = caixa("CHK_CNT_CTB", QStringLiteral("Gerar contas contábeis"), pagina);
    CHK_UNIDADE = caixa("CHK_UNIDADE", QStringLiteral("Gerar Unidades comercializadas (registro 0120)"), pagina);
    CHK_CONS_FINAL = caixa("CHK_CONS_FINAL", QStringLiteral("Enviar Código Consumidor Final para Cupom Fiscal"), pagina);
    CHK_UN = caixa("CHK_UN", QStringLiteral("Fixar unidade = UN"), pagina);
    CHK_LISTA_PIS_COFINS = caixa("CHK_LISTA_PIS_COFINS", QStringLiteral("Códigos CST Pis e Cofins pela Lista (P/N/N)"), pagina);
    CHK_LISTA_PIS_COFINS->setChecked(true);
    CHK_LISTA_PIS_COFINS->setVisible(false);
    g->addWidget(CHK_CENTRO_CUSTO, 2, 1);
    g->addWidget(CHK_CNT_CTB, 3, 1);
    g->addWidget(CHK_UNIDADE, 4, 1);
    g->addWidget(CHK_CONS_FINAL, 5, 1);
    g->addWidget(CHK_UN, 6, 1);

    g->addWidget(new QLabel(QStringLiteral("CFOP do  produto Substituição no cupom"), pagina), 7, 0);
    CBO_CFOP = new QComboBox(pagina);
    CBO_CFOP->setObjectName(QStringLiteral("CBO_CFOP"));
    CBO_CFOP->setEditable(true);
    g->addWidget(CBO_CFOP, 7, 1);

    g->addWidget(new QLabel(QStringLiteral("Caminho onde será criado o arquivo"), pagina), 8, 0);
    TXT_CAM = new QLabel(pagina);
    TXT_CAM->setObjectName(QStringLiteral("TXT_CAM"));
    TXT_CAM->setEnabled(false);
    g->addWidget(TXT_CAM, 8, 1);

    CMD_GERA = new QPushButton(QStringLiteral("&Gerar Arquivo"), pagina);
    CMD_GERA->setObjectName(QStringLiteral("CMD_GERA"));
    g->addWidget(CMD_GERA, 9, 1);
    ProgressBar1 = new QProgressBar(pagina);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMinimum(0);
    g->addWidget(ProgressBar1, 10, 0, 1, 2);
    LBL_INF = new QLabel(pagina);
    LBL_INF->setObjectName(QStringLiteral("LBL_INF"));
    QFont negrito = LBL_INF->font();
    negrito.setBold(true);
    LBL_INF->setFont(negrito);
    LBL_INF->setVisible(false);
    g->addWidget(LBL_INF, 11, 0, 1, 2);
    lblVersion = new QLabel(pagina);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    g->addWidget(lblVersion, 12, 1);
}

QString GLB_GERA_ARQ::CondicaoFilial() const
{
    return QStringLiteral("CD_FILIAL IN ") + ItensSelecionados(*LST_FILIAL, 0);
}

QString GLB_GERA_ARQ::DataInicialSql() const { return FormataDataBanco(QVariant(MSK_DT_INI->Text())); }

QString GLB_GERA_ARQ::DataFinalSql() const { return FormataDataBanco(QVariant(MSK_DT_FIM->Text())); }

void GLB_GERA_ARQ::DeixaEventosRodarem() { QCoreApplication::processEvents(); }

} // namespace kadrel
