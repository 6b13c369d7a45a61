-- The suite's tables that this program reads and writes, in types that behave
-- alike on SQLite and PostgreSQL (the loader adapts VARCHAR and DATETIME).
-- Money and other exact quantities are NUMERIC, never floating point.

-- Company and branch configuration keys.
CREATE TABLE PRC_EMP_CONFIG (
    CD_EMP      INTEGER      NOT NULL,
    CD_CHAVE    VARCHAR(100) NOT NULL,
    VALOR       VARCHAR(255),
    PRIMARY KEY (CD_EMP, CD_CHAVE)
);

CREATE TABLE PRC_FILIAL_CONFIG (
    CD_EMP      INTEGER      NOT NULL,
    CD_FILIAL   INTEGER      NOT NULL,
    CD_CHAVE    VARCHAR(100) NOT NULL,
    VALOR       VARCHAR(255),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_CHAVE)
);

-- Forms registry and the keys each form reads.
CREATE TABLE GLB_FRMS (
    CD_FRM      INTEGER      NOT NULL PRIMARY KEY,
    NM_FRM      VARCHAR(100) NOT NULL,
    DS_CAPTION  VARCHAR(255),
    TP_FRM      INTEGER,
    QT_ACESSOS  INTEGER,
    DT_ULT_ALT  DATETIME
);

CREATE TABLE GLB_CHAVE_FRM (
    CD_FRM          INTEGER      NOT NULL,
    CD_CHAVE        VARCHAR(100) NOT NULL,
    TIPO_PARAMETRO  SMALLINT,
    PRIMARY KEY (CD_FRM, CD_CHAVE)
);

-- Values remembered per user, form and control.
CREATE TABLE GLB_KADREL_SETTING (
    CD_USU      INTEGER      NOT NULL,
    NM_FRM      VARCHAR(100) NOT NULL,
    NM_CTRL     VARCHAR(100) NOT NULL,
    VALOR       VARCHAR(255),
    PRIMARY KEY (CD_USU, NM_FRM, NM_CTRL)
);

-- The company.
CREATE TABLE PRC_EMP (
    CD_EMP      INTEGER      NOT NULL PRIMARY KEY,
    NM_FANT     VARCHAR(60)
);

-- Structure versions applied to the database.
CREATE TABLE BRELK_CH_VERSION (
    VERSION     INTEGER      NOT NULL PRIMARY KEY
);

-- Last number drawn by the sequence procedure per company, table, column and condition.
CREATE TABLE KADREL_CONTROLE_SEQUENCIA (
    CD_EMP        INTEGER       NOT NULL,
    NM_TABELA     VARCHAR(128)  NOT NULL,
    NM_CAMPO      VARCHAR(128)  NOT NULL,
    CONDICAO      VARCHAR(2000) NOT NULL,
    ULTIMO_VALOR  BIGINT        NOT NULL,
    PRIMARY KEY (CD_EMP, NM_TABELA, NM_CAMPO, CONDICAO)
);
