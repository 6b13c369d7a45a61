// The demo company's whole fiscal file is the same, byte for byte, on SQLite
// and on PostgreSQL: every order reaching the file is a full key's, and sums
// of money are exact on both engines.
#include "demo_fiscal.h"

#include "app/demo_dados.h"
#include "core/estado.h"
#include "support/sessao_teste.h"

using namespace Qt::StringLiterals;

namespace kadrel::teste {

class MotoresIguais : public SessaoTeste {};

TEST_P(MotoresIguais, ArquivoDaDemoIgualNosDoisMotores)
{
    constexpr int escala = 3;
    // PostgreSQL (this test's engine), then a SQLite database of the same demo.
    abreSessao();
    demo::Preenche(*EstadoDoCore().ConexaoBanco, escala);
    const QByteArray servidor = ExportaDemo(pastas.unidadeC() + u"/pg"_s);
    EstadoDoCore().ConexaoBanco->Close();

    BancoTeste sqlite(MotorTeste::SQLite);
    auto& e = EstadoDoCore();
    e.TipoBanco = sqlite.tipoBanco();
    e.ConexaoBanco = sqlite.abre();
    demo::Preenche(*e.ConexaoBanco, escala);
    const QByteArray embutido = ExportaDemo(pastas.unidadeC() + u"/sqlite"_s);

    ASSERT_FALSE(servidor.isEmpty());
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    const QList<QByteArray> a = servidor.split('\n'), b = embutido.split('\n');
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].toStdString(), b[i].toStdString()) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, MotoresIguais, ::testing::Values(MotorTeste::PostgreSQL), NomeMotor);

} // namespace kadrel::teste
