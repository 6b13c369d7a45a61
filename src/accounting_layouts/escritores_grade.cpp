// The grid-fed and Prosoft writers, fed from the form.
#include "accounting_layouts/layouts_contabeis.h"
#include "accounting_layouts/layouts_grade.h"
#include "accounting_layouts/prosoft.h"

#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace kadrel {

namespace {

EntradaLayout Entrada(LayoutsContabeis& l)
{
    CTB_EXP_LANCTO_CONT& f = l.Form;
    EntradaLayout e;
    e.grade = f.Flex_Mov_Geral;
    e.caminho = CaminhoLocal(f.LBL_CAMINHO->text());
    e.contaReduzida = f.CHK_CNT_REDUZIDA->isChecked();
    e.semMensagens = f.CHK_MSG->isChecked();
    e.empresa = f.TXT_EMPRESA->text();
    e.inicio = ParaData(f.MskDtInicial->Text()).date();
    e.fim = ParaData(f.MskFim->Text()).date();
    e.totalCreditos = f.LBL_TOTAL_CRED->text();
    e.progresso = f.ProgressBar1;
    e.status = f.LBL_STATUS;
    e.adicionaData = [&l](const QString& d) { AdicionarDataExportada(d, l.DatasExportadas); };
    e.adicionaFilial = [&l](int16_t c) { AdicionarFilialExportada(c, l.FiliaisExportadas); };
    e.gravaBloqueio = [&l] { l.GravarBloqueioExportacao(l.FiliaisExportadas); };
    return e;
}

} // namespace

void LayoutsContabeis::GerarArquivoPadrao() { kadrel::GerarArquivoPadrao(Entrada(*this)); }
void LayoutsContabeis::GerarArquivoMM() { kadrel::GerarArquivoMM(Entrada(*this)); }
void LayoutsContabeis::GerarArquivoFortes() { kadrel::GerarArquivoFortes(Entrada(*this)); }
void LayoutsContabeis::GerarArquivoAlterdata() { kadrel::GerarArquivoAlterdata(Entrada(*this)); }

void LayoutsContabeis::GerarArquivoProsoft()
{
    EntradaLayout e = Entrada(*this);
    int16_t tipo = 1;
    MontarFiltroValores(tipo);
    e.filtroValores = FiltroValores;
    kadrel::GerarArquivoProsoft(e);
}

} // namespace kadrel
