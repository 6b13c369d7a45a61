// Faults injected as a user meets them under the general search and the
// exports that lock what they wrote (instantiated for each engine with the
// layouts' cases): one table, each row checking the dialogs, the files of the
// export folder and the rows afterwards.
#include "layouts.h"

#include "accounting_layouts/escrita_layout.h"
#include "core/arquivo_exportacao.h"

#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/espera_bloqueio.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/erro_sistema.h"
#include "support/bloqueio_externo.h"
#include "support/pastas_temporarias.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <atomic>
#include <string_view>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// A file system without hard links (FAT, exFAT), and one whose renames take
// no flags either (no exchange of names, no rename that never replaces): the
// export folder's calls fail as there.
std::atomic<bool> semLigacoes{false};
std::atomic<bool> semTroca{false};
// The rename that puts the older file back under its name refused (a folder
// made read-only meanwhile): a rename of a file that holds these bytes to
// any name but the one it is put aside under.
std::atomic<bool> semDevolucao{false};
const char* const BytesAnteriores = "ARQUIVO ANTERIOR\r\n";
// Another program at the exchange of names: the older file gone and its own
// written at the final name, just before the exchange; the exchange back then
// refused (a device that fails).
std::atomic<bool> outroNaTroca{false};
std::atomic<bool> voltaRecusada{false};
const char* const BytesDoOutro = "OUTRO PROGRAMA\r\n";

bool guardaAnterior(const char* caminho)
{
    const int fd = int(syscall(SYS_openat, AT_FDCWD, caminho, O_RDONLY | O_CLOEXEC));
    if (fd < 0)
        return false;
    char bytes[64] = {};
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    return n == ssize_t(std::strlen(BytesAnteriores)) && std::memcmp(bytes, BytesAnteriores, size_t(n)) == 0;
}
} // namespace

extern "C" int link(const char* de, const char* para) noexcept
{
    if (semLigacoes) {
        errno = EPERM;
        return -1;
    }
    return int(syscall(SYS_linkat, AT_FDCWD, de, AT_FDCWD, para, 0));
}

extern "C" int rename(const char* de, const char* para) noexcept
{
    const std::string_view destino(para);
    if (semDevolucao && !destino.ends_with(".ant") && guardaAnterior(de)) {
        errno = EACCES;
        return -1;
    }
    return int(syscall(SYS_renameat2, AT_FDCWD, de, AT_FDCWD, para, 0));
}

extern "C" int renameat2(int pastaDe, const char* de, int pastaPara, const char* para, unsigned int opcoes) noexcept
{
    if (semTroca && opcoes != 0) {
        errno = EINVAL;
        return -1;
    }
    if (opcoes == RENAME_EXCHANGE && voltaRecusada.exchange(false)) {
        errno = EIO;
        return -1;
    }
    if (opcoes == RENAME_EXCHANGE && outroNaTroca.exchange(false)) {
        syscall(SYS_unlinkat, AT_FDCWD, para, 0);
        const int fd = int(syscall(SYS_openat, AT_FDCWD, para, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (fd >= 0) {
            (void)::write(fd, BytesDoOutro, std::strlen(BytesDoOutro));
            ::close(fd);
        }
        voltaRecusada = true;
    }
    return int(syscall(SYS_renameat2, pastaDe, de, pastaPara, para, opcoes));
}

namespace kadrel::teste {

namespace {

enum class Falha {
    CommitRecusado,     // SQLite: a reader holds the file; PostgreSQL: a deferred rule fails at COMMIT
    DiscoCheio,         // the export folder on a full file system
    TabelaRenomeada,    // CTB_EXP_MOV renamed under the search
    ServidorReiniciado, // the server restarted before the search
    TrocaSemVolta,      // another file at the name as the names are exchanged, the exchange back refused
};

struct CasoFalha {
    const char* nome;
    Falha falha;
    bool semLigacoes = false;
    bool semTroca = false;
    QString destino = QStringLiteral("EBS"); // the target exported
    bool semDevolucao = false;
};

const QString Arquivo = u"Mov_01032024_a_31032024.txt"_s;
const QByteArray Anterior = BytesAnteriores;

} // namespace

// Each row from a fresh form on the shared connection; the error dialogs'
// explanations, the boxes, the export folder and the rows checked after it.
TEST_P(TesteLayouts, InjectedFaultsLoseNothingAndTheProgramGoesOn)
{
    const bool sqlite = banco().motor() == MotorTeste::SQLite;
    QStringList explicacoes;
    QStringList detalhes; // and what the SQL box shows with each
    DefineDialogoErro([&](const TelaErro& t) {
        explicacoes << t.explicacao;
        detalhes << t.detalhes + u" | SQL: "_s + EstadoDoCore().UltimoSql;
        return u"CANCELAR"_s;
    });
    const auto volta = qScopeGuard([] {
        semLigacoes = false;
        semTroca = false;
        semDevolucao = false;
        outroNaTroca = false;
        voltaRecusada = false;
        InstalaDialogoErro();
    });
    const auto pasta = [&] { return QDir(final(QString())).entryList(QDir::Files | QDir::Hidden); };
    // The file written said so (RADAR's fixture rows also name their inconsistencies).
    const auto sucesso = [&] {
        for (const QString& t : textosCaixas())
            if (t.startsWith(u"Arquivo gerado com sucesso!"_s)
                || t.startsWith(u"O Arquivo foi gerado mas existem inconsistências no mesmo!"_s))
                return true;
        return false;
    };
    const auto limpa = [&] {
        dialogos.Limpa();
        explicacoes.clear();
        detalhes.clear();
    };
    // The export of the row's target (the general search, then the dispatch)
    // over the older file, its replacement answered "Sim".
    QString destino;
    const auto exportaEbs = [&] {
        limpa();
        dialogos.Responde(respostas::Sim);
        exporta(destino);
    };
    // "Pesquisar" with a target chosen.
    const auto pesquisa = [&](const QString& layout) {
        limpa();
        layouts().CboLayoutDestino->setCurrentText(layout);
        emit form->LstMovimento->Click(); // as a kind ticked by the user enables the command
        ASSERT_TRUE(form->CmdRealizarPesquisa->isEnabled());
        form->CmdRealizarPesquisa->click();
    };

    // The commit of the lock rows refused: one dialog, the older file as it
    // was, no work file, no row, no transaction left open; once the fault is
    // gone another connection writes at once, the next export's save lands
    // and stays after the close. When the older file cannot go back under its
    // name it stays where it was put aside, and the dialog says where.
    const auto commitRecusado = [&](bool devolucaoRecusada) {
        std::unique_ptr<BloqueioExterno> leitor;
        const int espera = std::exchange(ado::EsperaBloqueioSemTempoLimite(), 2);
        const auto voltaEspera = qScopeGuard([&] { ado::EsperaBloqueioSemTempoLimite() = espera; });
        // Chosen first: the choice is a setting saved at once.
        layouts().CboLayoutDestino->setCurrentText(destino);
        if (sqlite) {
            leitor = BloqueioExterno::LeituraSQLite(EstadoDoCore().ConexaoBanco->banco().databaseName());
            ASSERT_TRUE(leitor->disponivel()) << leitor->motivo().toStdString();
        } else {
            executa({u"CREATE OR REPLACE FUNCTION KADREL_RECUSA() RETURNS trigger LANGUAGE plpgsql AS"
                     " 'BEGIN RAISE EXCEPTION ''recusado no commit''; END'"_s,
                     u"CREATE CONSTRAINT TRIGGER TR_RECUSA AFTER INSERT ON CTB_CONTROLE_EXPORTACAO DEFERRABLE"
                     " INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION KADREL_RECUSA()"_s});
        }
        PastasTemporarias::Escreve(final(Arquivo), Anterior);
        semDevolucao = devolucaoRecusada;
        exportaEbs();
        semDevolucao = false;
        EXPECT_EQ(explicacoes.size(), 1) << explicacoes.join(u" / "_s).toStdString();
        // The form names no file it did not make.
        EXPECT_EQ(QDir::fromNativeSeparators(form->LBL_CAMINHO->text()), final(QString()));
        // The headline names the cause, or the refused commit; the SQL box shows the COMMIT, not the last INSERT.
        if (!explicacoes.isEmpty()) {
            EXPECT_TRUE(explicacoes[0].startsWith(sqlite ? u"Banco de dados em uso"_s
                                                         : u"O banco de dados recusou a confirmação (COMMIT) da "
                                                           u"transação.\r\nNada do que ela gravou ficou no banco de "
                                                           u"dados.\r\nClique no botão Detalhes"_s))
                << explicacoes[0].toStdString();
            EXPECT_TRUE(detalhes[0].endsWith(u" | SQL: COMMIT"_s)) << detalhes[0].toStdString();
            if (!sqlite) {
                EXPECT_TRUE(detalhes[0].contains(u"recusado no commit"_s)) << detalhes[0].toStdString();
            }
        }
        EXPECT_FALSE(sucesso()) << textosCaixas().join(u" / "_s).toStdString();
        if (devolucaoRecusada) {
            const QStringList ficou = pasta();
            EXPECT_EQ(ficou.size(), 1) << ficou.join(u", "_s).toStdString();
            const QString guardado = ficou.size() == 1 ? final(ficou[0]) : QString();
            EXPECT_EQ(PastasTemporarias::LeOuAusente(guardado), Anterior);
            if (!explicacoes.isEmpty()) {
                EXPECT_TRUE(explicacoes[0].endsWith(u"\r\nO arquivo que já existia não pôde voltar ao nome "_s
                                                    + QDir::toNativeSeparators(final(Arquivo))
                                                    + u": ficou guardado como "_s + QDir::toNativeSeparators(guardado)
                                                    + u".\r\nRenomeie-o para recuperá-lo."_s))
                    << explicacoes[0].toStdString();
            }
            // The user puts it back (or, lost, it is written again for the rest of the case).
            if (guardado.isEmpty()
                || ::rename(QFile::encodeName(guardado).constData(), QFile::encodeName(final(Arquivo)).constData())
                    != 0) {
                ADD_FAILURE() << "the older file was not kept";
                PastasTemporarias::Escreve(final(Arquivo), Anterior);
            }
        }
        EXPECT_EQ(arquivo(Arquivo), Anterior);
        EXPECT_EQ(pasta(), QStringList{Arquivo});
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);

        // The fault gone: the reader ends, the rule is dropped.
        if (sqlite)
            leitor->Libera();
        else
            executa({u"DROP TRIGGER TR_RECUSA ON CTB_CONTROLE_EXPORTACAO"_s});
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
        {
            auto outra = banco().abre();
            outra->CommandTimeout = 2;
            EXPECT_NO_THROW(
                outra->Execute(u"UPDATE PRC_EMP SET NM_FANT = NM_FANT"_s, nullptr, ado::adExecuteNoRecords));
            outra->Close();
        }
        // Run again as the user does, with the same search: its rows are still there.
        limpa();
        dialogos.Responde(respostas::Sim);
        layouts().Despacha();
        EXPECT_TRUE(explicacoes.isEmpty()) << explicacoes.join(u" / "_s).toStdString();
        EXPECT_TRUE(sucesso()) << textosCaixas().join(u" / "_s).toStdString();
        EXPECT_NE(arquivo(Arquivo), Anterior);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 2);
        exportaEbs();
        EXPECT_TRUE(explicacoes.isEmpty()) << explicacoes.join(u" / "_s).toStdString();
        EXPECT_TRUE(sucesso()) << textosCaixas().join(u" / "_s).toStdString();
        EXPECT_EQ(QDir::fromNativeSeparators(form->LBL_CAMINHO->text()), final(Arquivo));
        EXPECT_NE(arquivo(Arquivo), Anterior);
        EXPECT_EQ(pasta(), QStringList{Arquivo});

        // The program closes: its save is in the database, another connection writes.
        form.reset();
        EstadoDoCore().ConexaoBanco->Close();
        auto depois = banco().abre();
        depois->CommandTimeout = 2;
        ado::Recordset rs = depois->Execute(u"SELECT COUNT(*) FROM CTB_CONTROLE_EXPORTACAO"_s);
        EXPECT_EQ(rs.Fields(0).Value().toInt(), 2);
        EXPECT_NO_THROW(depois->Execute(u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s, nullptr, ado::adExecuteNoRecords));
        depois->Close();
    };

    // The export folder full: one dialog that says so, no file, nothing
    // locked, and the form names the folder, no file.
    const auto discoCheio = [&] {
        SistemaArquivosPequeno pequeno(64);
        if (!pequeno.disponivel())
            return; // mounting a tmpfs is not allowed here
        // The export folder is the small file system, all but full.
        const QString pastaFinal = final(QString()).chopped(1);
        ASSERT_TRUE(QDir(pastaFinal).removeRecursively());
        ASSERT_TRUE(QFile::link(pequeno.pasta(), pastaFinal));
        const auto voltaPasta = qScopeGuard([&] {
            QFile::remove(pastaFinal);
            QDir().mkpath(pastaFinal);
        });
        {
            QFile cheio(QDir(pequeno.pasta()).filePath(u"cheio.bin"_s));
            ASSERT_TRUE(cheio.open(QIODevice::WriteOnly));
            while (cheio.write(QByteArray(1024, 'x')) == 1024 && cheio.flush()) {
            }
        }
        exportaEbs();
        EXPECT_EQ(explicacoes.size(), 1) << explicacoes.join(u" / "_s).toStdString();
        if (!explicacoes.isEmpty()) {
            EXPECT_TRUE(explicacoes[0].startsWith(u"Disco cheio"_s)) << explicacoes[0].toStdString();
        }
        EXPECT_FALSE(sucesso()) << textosCaixas().join(u" / "_s).toStdString();
        EXPECT_EQ(QDir(pequeno.pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{u"cheio.bin"_s});
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
        EXPECT_EQ(QDir::fromNativeSeparators(form->LBL_CAMINHO->text()), final(QString()));
    };

    // Another program's file at the name as the names are exchanged, and the
    // exchange back refused: one dialog, that file kept under the name, the
    // run's own gone, nothing locked, no transaction left open.
    const auto trocaSemVolta = [&] {
        layouts().CboLayoutDestino->setCurrentText(destino);
        PastasTemporarias::Escreve(final(Arquivo), Anterior);
        outroNaTroca = true;
        exportaEbs();
        EXPECT_FALSE(outroNaTroca); // the other program came
        voltaRecusada = false;
        EXPECT_EQ(explicacoes.size(), 1) << explicacoes.join(u" / "_s).toStdString();
        EXPECT_FALSE(sucesso()) << textosCaixas().join(u" / "_s).toStdString();
        EXPECT_EQ(arquivo(Arquivo), QByteArray(BytesDoOutro));
        EXPECT_EQ(pasta(), QStringList{Arquivo});
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    };

    // The general search and the EBS target's search name the table that is missing.
    const auto tabelaRenomeada = [&] {
        executa({u"ALTER TABLE CTB_EXP_MOV RENAME TO CTB_EXP_MOV_ANTIGA"_s});
        const auto voltaTabela = qScopeGuard(
            [&] { executa({u"ALTER TABLE CTB_EXP_MOV_ANTIGA RENAME TO CTB_EXP_MOV"_s}); });
        for (const QString& layout : {u"KADREL"_s, u"EBS"_s}) {
            SCOPED_TRACE(layout.toStdString());
            pesquisa(layout);
            ASSERT_EQ(explicacoes.size(), 1) << explicacoes.join(u" / "_s).toStdString();
            EXPECT_TRUE(explicacoes[0].startsWith(u"A tabela CTB_EXP_MOV não existe no banco de dados."_s))
                << explicacoes[0].toStdString();
            EXPECT_TRUE(dialogos.Caixas().isEmpty()) << textosCaixas().join(u" / "_s).toStdString();
            EXPECT_FALSE(form->CMDEXPORTAR->isEnabled());
            EXPECT_NE(form->RsMovimentos.State(), ado::adStateOpen);
        }
        EXPECT_TRUE(pasta().isEmpty()) << pasta().join(u", "_s).toStdString();
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
    };

    // A search right after the server restarted finds its rows, no dialog.
    const auto servidorReiniciado = [&] {
        conectaPeloIni();
        // Chosen first: the choice is a setting saved at once.
        layouts().CboLayoutDestino->setCurrentText(u"KADREL"_s);
        ASSERT_TRUE(ReiniciaPostgreSql());
        pesquisa(u"KADREL"_s);
        EXPECT_TRUE(explicacoes.isEmpty()) << explicacoes.join(u" / "_s).toStdString();
        EXPECT_TRUE(dialogos.Caixas().isEmpty()) << textosCaixas().join(u" / "_s).toStdString();
        EXPECT_GT(form->Flex_Mov_Geral->Rows(), 2);
        EXPECT_EQ(form->RsMovimentos.State(), ado::adStateOpen);
    };

    const CasoFalha casos[] = {
        {"commit refused", Falha::CommitRecusado},
        {"commit refused, no hard links", Falha::CommitRecusado, true},
        {"commit refused, no hard links nor rename flags", Falha::CommitRecusado, true, true},
        {"commit refused, RADAR", Falha::CommitRecusado, false, false, u"RADAR"_s},
        {"commit refused, the older file cannot go back", Falha::CommitRecusado, false, false, u"EBS"_s, true},
        {"commit refused, the older file cannot go back, no rename flags", Falha::CommitRecusado, true, true, u"EBS"_s,
         true},
        {"another file as the names are exchanged, the exchange back refused", Falha::TrocaSemVolta},
        {"disk full", Falha::DiscoCheio},
        {"table renamed", Falha::TabelaRenomeada},
        {"server restarted before the general search", Falha::ServidorReiniciado},
    };
    for (const CasoFalha& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.falha == Falha::ServidorReiniciado && (sqlite || qEnvironmentVariableIsEmpty("KADREL_PG_CTL")))
            continue;
        if (EstadoDoCore().ConexaoBanco->State() != ado::adStateOpen)
            abreSessao();
        abre();
        escolhe(5);
        semLigacoes = caso.semLigacoes;
        semTroca = caso.semTroca;
        destino = caso.destino;
        switch (caso.falha) {
        case Falha::CommitRecusado: commitRecusado(caso.semDevolucao); break;
        case Falha::DiscoCheio: discoCheio(); break;
        case Falha::TabelaRenomeada: tabelaRenomeada(); break;
        case Falha::ServidorReiniciado: servidorReiniciado(); break;
        case Falha::TrocaSemVolta: trocaSemVolta(); break;
        }
        semLigacoes = false;
        semTroca = false;
        QFile::remove(final(Arquivo));
    }
}

// Another copy writes the final name while the lock's transaction is open:
// nothing is asked under the transaction; it is rolled back, the question
// comes with no transaction open, and the answer decides (the lock written
// once for "Sim", not at all for "Não").
TEST_P(TesteLayouts, ANameTakenUnderTheLockIsAskedAboutAfterTheRollback)
{
    for (const int resposta : {respostas::Sim, respostas::Nao}) {
        SCOPED_TRACE(resposta);
        dialogos.Limpa();
        QList<int> transacoesNasCaixas;
        dialogos.AoMostrarCaixa([&](const CaixaMensagem&) { transacoesNasCaixas << ado::ConexoesEmTransacao(); });
        const auto volta = qScopeGuard([&] { dialogos.AoMostrarCaixa({}); });
        const QString caminho = final(Arquivo);
        QFile::remove(caminho);
        ArquivoExportacao exportacao;
        exportacao.Abre(caminho);
        exportacao.Escreve(QByteArray("NOVO\r\n"));
        int bloqueios = 0;
        dialogos.Responde(resposta);
        const bool feito = layout::ConcluiComBloqueio(exportacao, [&](ArquivoExportacao&) {
            ++bloqueios;
            executa({u"UPDATE PRC_EMP SET NM_FANT = NM_FANT || 'X'"_s});
            if (bloqueios == 1)
                PastasTemporarias::Escreve(caminho, Anterior); // the other copy, now
        });
        EXPECT_EQ(feito, resposta == respostas::Sim);
        EXPECT_EQ(bloqueios, resposta == respostas::Sim ? 2 : 1);
        EXPECT_EQ(transacoesNasCaixas, QList<int>{0});
        EXPECT_EQ(textosCaixas(),
                  QStringList{u"O arquivo "_s + QDir::toNativeSeparators(caminho)
                              + u" já existe. Deseja substituí-lo?"_s});
        EXPECT_EQ(arquivo(Arquivo), resposta == respostas::Sim ? QByteArray("NOVO\r\n") : Anterior);
        EXPECT_EQ(QDir(final(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{Arquivo});
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
        EXPECT_EQ(conta(u"PRC_EMP"_s, u"NM_FANT = 'EMPRESAX'"_s), resposta == respostas::Sim ? 1 : 0);
        executa({u"UPDATE PRC_EMP SET NM_FANT = 'EMPRESA'"_s});
    }
}

} // namespace kadrel::teste
