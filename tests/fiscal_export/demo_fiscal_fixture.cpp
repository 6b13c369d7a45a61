/*
 * Builds the export form for branch 1 in March on the shared connection and sets its options from
 * OpcoesFiscais. It then runs GeraArquivo into the given folder and reads back the file it wrote.
 */
#include "demo_fiscal.h"
#include "form_fiscal.h"

#include "fiscal_export/glb_gera_arq.h"
#include "support/pastas_temporarias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

QByteArray ExportaDemo(const QString& pasta, const OpcoesFiscais& opcoes)
{
    QDir().mkpath(pasta);
    GLB_GERA_ARQ form;
    FilialEmMarco(form, u"CENTRO"_s, 1);
    form.FilialEscolhida = 1;
    form.CBO_CFOP->addItems({u"5.403"_s, u"5.405"_s});
    // Index 0 is 5.403 and index 1 is 5.405, as added just above, so the default options choose
    // 5.405.
    form.CBO_CFOP->setCurrentIndex(opcoes.cfop5403 ? 0 : 1);
    form.CHK_CENTRO_CUSTO->setChecked(opcoes.centroCusto);
    form.CHK_CNT_CTB->setChecked(opcoes.contasContabeis);
    form.CHK_UNIDADE->setChecked(opcoes.unidades);
    form.CHK_CONS_FINAL->setChecked(opcoes.consumidorFinal);
    form.CHK_UN->setChecked(opcoes.unidadeFixa);
    form.TXT_CAM->setText(pasta);
    form.GeraArquivo();
    return form.ArquivoGerado ? PastasTemporarias::Le(form.CaminhoArquivo) : QByteArray();
}

} // namespace kadrel::teste
