#pragma once
// The two files of the accounting-movement form, written apart from its
// widgets: the form reads its controls once into EntradaMovimento and the run
// reports its progress back.
#include "platform/ado.h"

#include <QList>
#include <QString>
#include <functional>

namespace kadrel {

class ArquivoExportacao;

struct EntradaMovimento {
    QString caminho;                  // LBL_CAMINHO
    bool datasValidas = false;        // MskDtInicial and MskFim hold dates
    QString inicio, fim;              // MskDtInicial, MskFim as typed
    // Morvane: the search's rows and the boxes that shape the lots.
    ado::Recordset* movimentos = nullptr;   // RsMovimentos
    bool contaReduzida = false;             // CHK_CNT_REDUZIDA
    bool fechamentoCaixa = false;           // CHK_FECH_CX
    bool movimentoFinanceiro = false;       // CHK_MOV_FINAN
    // Simplified: the kinds and branches ticked, and ChkFilialMatrizGrpEco.
    QList<qint32> tipos, filiais;
    bool somenteMatriz = false;
    // ProgressBar1: value and maximum (-1 keeps the maximum).
    std::function<void(int valor, int maximo)> progresso;
};

struct ResultadoMovimento {
    bool gerado = false;     // the file took its name and the end message was shown
    QString sqlExportacao;   // the simplified file's last call of P_GERA_MOV_VENDAS_MORVANE
};

ResultadoMovimento GerarArquivoMorvane(const EntradaMovimento& entrada);
ResultadoMovimento GerarArquivoSimplificado(const EntradaMovimento& entrada);

// Opens the work file of `caminho` after the replace question; false ends the
// run, with `mensagemErro` shown when the name is not `valido` or the file
// cannot be opened.
bool AbreArquivo(ArquivoExportacao& arquivo, const QString& caminho, bool valido, const QString& mensagemErro);

} // namespace kadrel
