/*
 * Seeds a company-1 data set for the supplier, client and card-administrator tabs, with stray
 * company-2 rows the listings must ignore. SetUp fills it after the base fixture, unless the base
 * skipped the test. abreTela builds and loads a fresh form held by the fixture, replacing any
 * earlier one, and TearDown releases that form before the base teardown runs. marcaTipos drives
 * the supplier-type list. coluna reads a grid column while skipping rows without a code, so spare
 * and blanked rows never reach the assertions.
 */
#pragma once
// The supplier, client and card-administrator tabs on the form's own savers:
// three supplier types, suppliers with and without accounts, clients of each
// kind and two card administrators.
#include "ctb_conf_fixture.h"

#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"

#include <memory>

namespace kadrel::teste {

class TesteContas : public TesteConfiguracao {
protected:
    void SetUp() override
    {
        TesteConfiguracao::SetUp();
        // A skipped base setup leaves no database to seed, so nothing else runs.
        if (IsSkipped())
            return;
        executa({
            QStringLiteral("INSERT INTO GLB_CID (CD_CID, DS_CID, UF) VALUES (10, 'RECIFE', 'PE')"),
            QStringLiteral("INSERT INTO PG_TP_FORN (CD_EMP, CD_TP_FORN, DS_TP) VALUES (1, 1, 'MEDICAMENTOS'),"
                           " (1, 2, 'SERVICOS'), (1, 3, 'ALUGUEL'), (2, 4, 'OUTRA EMPRESA')"),
            QStringLiteral("INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, INSC_EST, END_FORN, BAIRRO_FORN,"
                           " CD_CID, STS_FORN, CD_TP_FORN) VALUES"
                           " (1, 11, 'ALFA LTDA', 'ALFA', '11.111.111/0001-11', '123', 'RUA A   ', 'CENTRO', 10, 0, 1),"
                           " (1, 12, 'BETA SA', 'BETA', '22', '456', 'RUA B', 'BOA VISTA', 10, 0, 1),"
                           " (1, 13, 'GAMA INATIVA', 'GAMA', '33', '789', 'RUA C', 'DERBY', 10, 1, 2),"
                           " (1, 14, 'DELTA ALUGUEIS', 'DELTA', '44', '000', 'RUA D', 'PINA', 10, 0, 3),"
                           " (2, 11, 'OUTRA EMPRESA', 'OUTRA', '55', '000', 'RUA E', 'IBURA', 10, 0, 1)"),
            QStringLiteral("INSERT INTO PG_FORN_CNT_CTB (CD_EMP, CD_FORN, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED,"
                           " FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT) VALUES (1, 12, 0, '2.1.01  ', 2101, 1), (1, 12, 1, 'OUTRO', 9, 0)"),
            QStringLiteral("INSERT INTO RC_CLI (CD_EMP, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, INSC_EST, END_CLI, BAIRRO, CD_CID, ESP_CLI)"
                           " VALUES (1, 1, 'ANA', 'ANA F', '01', 'I1', 'RUA 1  ', 'B1', 10, 0),"
                           " (1, 2, 'BRUNO', 'BR', '02', 'I2', 'RUA 2', 'B2', 10, 1),"
                           " (1, 3, 'CONVENIO SEIS', 'C6', '03', 'I3', 'RUA 3', 'B3', 10, 6),"
                           " (1, 4, 'CREDIARIO', 'CR', '04', 'I4', 'RUA 4', 'B4', 10, 2),"
                           " (1, 5, 'VISA', 'VISA', '05', 'I5', 'RUA 5', 'B5', 10, 5),"
                           " (1, 6, 'MASTER', 'MC', '06', 'I6', 'RUA 6', 'B6', 10, 5)"),
            QStringLiteral("INSERT INTO RC_CLI_CREDIARIO (CD_EMP, CD_CLI, CD_MDL_VD) VALUES (1, 4, 3), (1, 1, 0)"),
            QStringLiteral("INSERT INTO RC_ADM_CARTAO (CD_EMP, CD_ADM_CARTAO, NM_ADM_CARTAO) VALUES (1, 1, 'VISA'), (1, 2, 'MASTER')"),
            QStringLiteral("INSERT INTO RC_ADM_CARTAO_RC_CLI (CD_EMP, CD_ADM_CARTAO, CD_CLI) VALUES (1, 1, 5), (1, 2, 6)"),
            QStringLiteral("INSERT INTO RC_CLI_CNT_CTB (CD_EMP, CD_CLI, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
                           " (1, 5, 0, '1.1.05', 1105), (1, 5, 1, '3.3.05', 3305), (1, 2, 1, 'SO COMISSAO', 7)"),
        });
    }
    void TearDown() override
    {
        // The form goes first, while the base fixture's state still exists.
        tela.reset();
        TesteConfiguracao::TearDown();
    }

    CTB_CONF& abreTela()
    {
        // Carrega fills the grids listed at load time, such as the card administrators.
        tela = std::make_unique<CTB_CONF>();
        tela->Carrega();
        return *tela;
    }
    // Ticks the supplier types with these codes.
    static void marcaTipos(CTB_CONF& f, const QList<qint32>& tipos)
    {
        // Each item is selected only when its data is one of the codes and deselected otherwise.
        // An empty list clears every tick.
        for (int i = 0; i < f.LST_TP_FORN->ListCount(); ++i)
            f.LST_TP_FORN->SetSelected(i, tipos.contains(f.LST_TP_FORN->ItemData(i)));
    }
    static QStringList coluna(const VetorGrade& v, int c)
    {
        QStringList r;
        // Grid rows are 1-based. For 3 listed suppliers, rows 4 to 13 have an empty code and are
        // skipped.
        for (int l = 1; l <= v.UpperBound(1); ++l)
            if (!v.Value(l, 1).toString().isEmpty())
                r << v.Value(l, c).toString();
        return r;
    }

    std::unique_ptr<CTB_CONF> tela;
};

} // namespace kadrel::teste
