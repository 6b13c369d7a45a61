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
    CD_USU      INTEGER,
    DT_ULT_ALT  DATETIME,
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

-- The company; TP_CTR_PERC_DESC: discount limit per salesperson (0) or per product (1).
CREATE TABLE PRC_EMP (
    CD_EMP            INTEGER      NOT NULL PRIMARY KEY,
    NM_FANT           VARCHAR(60),
    TP_CTR_PERC_DESC  SMALLINT
);

-- Branches. STS_FILIAL 0 active; FILIAL_MTZ 1 head office.
CREATE TABLE PRC_FILIAL (
    CD_EMP               INTEGER      NOT NULL,
    CD_FILIAL            INTEGER      NOT NULL,
    NM_FANT              VARCHAR(60),
    NM_FILIAL_LISTA      VARCHAR(60),
    RZ_FILIAL            VARCHAR(100),
    TEL                  VARCHAR(20),
    END_FILILAL          VARCHAR(100),
    CGC                  VARCHAR(18),
    ORDEM_LST_FILIAL     INTEGER,
    STS_FILIAL           SMALLINT     DEFAULT 0,
    ESPECIE_FILIAL       SMALLINT     DEFAULT 0,
    FLAG_OPERADOR_LOG    SMALLINT     DEFAULT 0,
    FLAG_ANALISE_DRE     SMALLINT     DEFAULT 0,
    FILIAL_MTZ           SMALLINT     DEFAULT 0,
    FILIAL_MTZ_GRP_ECON  SMALLINT     DEFAULT 0,
    CD_CID               INTEGER,
    BAIRRO               VARCHAR(60),
    CEP                  VARCHAR(10),
    INSC_EST             VARCHAR(20),
    INSC_MUNI            VARCHAR(20),
    FAX                  VARCHAR(20),
    EMAIL                VARCHAR(100),
    DT_INI_SISTEMA       DATETIME,
    CD_FILIAL_CONTAB     INTEGER,
    PRIMARY KEY (CD_EMP, CD_FILIAL)
);

-- Economic groups (STS_GRP_ECON 0 active) and their branches.
CREATE TABLE PRC_GRP_ECON (
    CD_GRP_ECON   INTEGER      NOT NULL PRIMARY KEY,
    NM_GRP_ECON   VARCHAR(60),
    STS_GRP_ECON  SMALLINT     DEFAULT 0
);

CREATE TABLE PRC_GRP_ECON_PRC_FILIAL (
    CD_GRP_ECON  INTEGER NOT NULL,
    CD_EMP       INTEGER NOT NULL,
    CD_FILIAL    INTEGER NOT NULL,
    PRIMARY KEY (CD_GRP_ECON, CD_EMP, CD_FILIAL)
);

-- Further groupings of branches that the branch lists can filter on.
CREATE TABLE PRC_BANDEIRA_PRC_FILIAL (
    CD_BANDEIRA  INTEGER NOT NULL,
    CD_EMP       INTEGER NOT NULL,
    CD_FILIAL    INTEGER NOT NULL,
    PRIMARY KEY (CD_BANDEIRA, CD_EMP, CD_FILIAL)
);

CREATE TABLE TELE_PRC_FILIAL (
    CD_EMP       INTEGER  NOT NULL,
    CD_FILIAL    INTEGER  NOT NULL,
    FILIAL_POLO  SMALLINT DEFAULT 0,
    PRIMARY KEY (CD_EMP, CD_FILIAL)
);

CREATE TABLE PRC_REGIAO_FISCAL_PRC_FILIAL (
    CD_REGIAO_FISCAL  INTEGER NOT NULL,
    CD_EMP            INTEGER NOT NULL,
    CD_FILIAL         INTEGER NOT NULL,
    PRIMARY KEY (CD_REGIAO_FISCAL, CD_EMP, CD_FILIAL)
);

CREATE TABLE PRC_REGIAO_FILIAL_PRC_FILIAL (
    CD_REGIAO_FILIAL  INTEGER NOT NULL,
    CD_EMP            INTEGER NOT NULL,
    CD_FILIAL         INTEGER NOT NULL,
    PRIMARY KEY (CD_REGIAO_FILIAL, CD_EMP, CD_FILIAL)
);

CREATE TABLE PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL (
    CD_EMP     INTEGER NOT NULL,
    CD_FILIAL  INTEGER NOT NULL,
    CD_CTR     INTEGER NOT NULL,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_CTR)
);

CREATE TABLE EST_PRECIFICACAO_GRP_PRECO_FILIAL (
    CD_GRUPO   INTEGER NOT NULL,
    CD_EMP     INTEGER NOT NULL,
    CD_FILIAL  INTEGER NOT NULL,
    PRIMARY KEY (CD_GRUPO, CD_EMP, CD_FILIAL)
);

-- The warehouse branch and warehouse control of a branch, read through the view.
CREATE TABLE PRC_FILIAL_DEPOSITO (
    CD_EMP          INTEGER NOT NULL,
    CD_FILIAL       INTEGER NOT NULL,
    CD_FILIAL_DEPO  INTEGER NOT NULL,
    CD_CTR_DEPO     INTEGER,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_FILIAL_DEPO)
);

CREATE VIEW V_PRC_FILIAL_DEPOSITO AS
    SELECT CD_EMP, CD_FILIAL, CD_FILIAL_DEPO, CD_CTR_DEPO FROM PRC_FILIAL_DEPOSITO;

-- Users, their groups and the branches and economic groups they may work with.
-- SENHA holds the password scrambled.
CREATE TABLE GLB_USU (
    CD_USU    INTEGER      NOT NULL PRIMARY KEY,
    CD_CARGO  INTEGER,
    NM_USU    VARCHAR(60),
    SENHA     VARCHAR(30),
    DBA       SMALLINT,
    SIT       SMALLINT,
    USU_TELE  SMALLINT,
    MASTER    SMALLINT
);

-- TD_PRIV 1 full privilege; STS_GRP 0 active.
CREATE TABLE GLB_GRP_USU (
    CD_GRP   INTEGER      NOT NULL PRIMARY KEY,
    DS_GRP   VARCHAR(60),
    TD_PRIV  SMALLINT,
    STS_GRP  SMALLINT
);

-- Stored layouts of the dynamic-report viewer, per calling screen; the
-- layout's bytes are the cube's own.
CREATE TABLE GLB_CONSULTA_DINAMICA_CENARIOS (
    NM_FRM           VARCHAR(100) NOT NULL,
    NM_CENARIO       VARCHAR(100) NOT NULL,
    CD_USU           INTEGER      NOT NULL,
    DT_CAD           DATETIME,
    ARQUIVO_CENARIO  BLOB,
    PRIMARY KEY (NM_FRM, NM_CENARIO)
);

CREATE TABLE GLB_USU_GRP (
    CD_USU  INTEGER NOT NULL,
    CD_GRP  INTEGER NOT NULL,
    PRIMARY KEY (CD_USU, CD_GRP)
);

CREATE TABLE GLB_USU_FILIAL (
    CD_USU     INTEGER NOT NULL,
    CD_EMP     INTEGER NOT NULL,
    CD_FILIAL  INTEGER NOT NULL,
    PRIMARY KEY (CD_USU, CD_EMP, CD_FILIAL)
);

CREATE TABLE GLB_USU_PRC_GRP_ECON (
    CD_USU       INTEGER NOT NULL,
    CD_GRP_ECON  INTEGER NOT NULL,
    PRIMARY KEY (CD_USU, CD_GRP_ECON)
);

-- Rights of groups: standard actions of a form (STS_PROCD 1 granted), and the
-- other procedures, their forms and the groups authorised for them (TP_PROCD 1).
CREATE TABLE GLB_PROCD (
    CD_GRP     INTEGER  NOT NULL,
    CD_FRM     INTEGER  NOT NULL,
    PROCD      INTEGER  NOT NULL,
    STS_PROCD  SMALLINT,
    PRIMARY KEY (CD_GRP, CD_FRM, PROCD)
);

CREATE TABLE GLB_PROCD_OUTR (
    CD_OUTR_PROCD  INTEGER      NOT NULL PRIMARY KEY,
    DS_OUTR_PROCD  VARCHAR(255)
);

CREATE TABLE GLB_PROCD_OUTR_GLB_FRMS (
    CD_FRM         INTEGER NOT NULL,
    CD_OUTR_PROCD  INTEGER NOT NULL,
    PRIMARY KEY (CD_FRM, CD_OUTR_PROCD)
);

CREATE TABLE GLB_GRP_USU_AUTR (
    CD_GRP    INTEGER  NOT NULL,
    CD_PROCD  INTEGER  NOT NULL,
    TP_PROCD  SMALLINT NOT NULL,
    PRIMARY KEY (CD_GRP, CD_PROCD, TP_PROCD)
);

-- One row per rights check of a user other than the master.
CREATE TABLE GLB_USU_AUDITORIA (
    CD_USU     INTEGER,
    ACAO_FRM   VARCHAR(255),
    MAQUINA    VARCHAR(255),
    SISTEMA    VARCHAR(100),
    VERSAO     VARCHAR(20),
    CD_FILIAL  INTEGER
);

-- Employees: the highest discount a salesperson may give.
CREATE TABLE FP_FUNC (
    CD_FUN     INTEGER      NOT NULL PRIMARY KEY,
    PERC_DESC  NUMERIC(7,2)
);

-- Standard discount of a product per company and branch (read by the
-- stand-in of the server function dbo.UFD_BUSCA_EST_PROD_TBL_DESC_PADRAO).
CREATE TABLE EST_PROD_TBL_DESC_PADRAO (
    CD_EMP     INTEGER      NOT NULL,
    CD_FILIAL  INTEGER      NOT NULL,
    CD_PROD    INTEGER      NOT NULL,
    PERC_DESC  NUMERIC(7,2),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_PROD)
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

-- Date locks and closings that the shared date validation can test. A day of a
-- branch is locked for the fiscal export while CTB_EXP_CTR holds its row with
-- TP_EXP 0 and LIBERADO 'N' (NULL or 'S' released), for the accounting export
-- while CTB_CONTROLE_EXPORTACAO holds one with LIBERADO 'N'.
CREATE TABLE CTB_EXP_CTR (
    CD_EMP            INTEGER   NOT NULL,
    CD_FILIAL         INTEGER   NOT NULL,
    DT_EXP            DATE      NOT NULL,
    TP_EXP            SMALLINT  NOT NULL,
    DT_CAD            DATETIME,
    CD_USU            INTEGER,
    LIBERADO          CHAR(1),
    DT_CAD_LIBERACAO  DATETIME,
    CD_USU_LIBERACAO  INTEGER,
    PRIMARY KEY (CD_EMP, CD_FILIAL, DT_EXP, TP_EXP)
);

CREATE TABLE CTB_CONTROLE_EXPORTACAO (
    CD_EMP     INTEGER  NOT NULL,
    CD_FILIAL  INTEGER  NOT NULL,
    DT_EXPORT  DATE     NOT NULL,
    LIBERADO   CHAR(1),
    CD_USU_FECHAMENTO  INTEGER,
    DT_FECHAMENTO      DATETIME,
    CD_USU_LIBERACAO   INTEGER,
    DT_LIBERACAO       DATETIME,
    PRIMARY KEY (CD_EMP, CD_FILIAL, DT_EXPORT)
);

-- Months closed for stock per branch; stock balances (STS_BALAN 2 finished)
-- and inventories.
CREATE TABLE PRC_FILIAL_EST_FECHA (
    CD_EMP     INTEGER   NOT NULL,
    CD_FILIAL  INTEGER   NOT NULL,
    ANO_FECHA  SMALLINT  NOT NULL,
    MES_FECHA  SMALLINT  NOT NULL,
    PRIMARY KEY (CD_EMP, CD_FILIAL, ANO_FECHA, MES_FECHA)
);

CREATE TABLE EST_PROD_BALAN (
    CD_EMP     INTEGER   NOT NULL,
    CD_FILIAL  INTEGER   NOT NULL,
    CD_BALAN   INTEGER   NOT NULL,
    DT_CAD     DATETIME,
    STS_BALAN  SMALLINT,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_BALAN)
);

CREATE TABLE EST_PROD_INVENTARIO (
    CD_EMP     INTEGER  NOT NULL,
    CD_FILIAL  INTEGER  NOT NULL,
    DT_REF     DATE     NOT NULL
);

-- Days blocked by a bank reconciliation and due dates blocked for new
-- payables (whole database).
CREATE TABLE BC_LANC_DT_CONC_BLQ (
    DT_LANCTO  DATE  NOT NULL
);

CREATE TABLE PG_CRED_VENCTO_BLQ (
    DT_VENCTO  DATE  NOT NULL
);

-- The branch's start of activities.

-- Search dialog: cost centres, clients with their agreements and loyalty
-- cards, expense and revenue items, suppliers, their cities and the
-- cross-reference of external codes.
-- CNT_LANCTO 1: the cost centre takes entries.
CREATE TABLE CTB_CENTRO_CUSTO (
    CD_EMP              INTEGER      NOT NULL,
    CD_CENTRO_CTB       INTEGER      NOT NULL,
    CD_CENTRO_CTB_REDU  INTEGER,
    CNT_CENTRO_CTB      VARCHAR(30),
    DS_CENTRO_CTB       VARCHAR(100),
    CNT_LANCTO          SMALLINT     DEFAULT 0,
    PRIMARY KEY (CD_EMP, CD_CENTRO_CTB)
);

CREATE TABLE GLB_CID (
    CD_CID      INTEGER      NOT NULL PRIMARY KEY,
    DS_CID      VARCHAR(60),
    UF          VARCHAR(2),
    CD_PAIS     INTEGER
);

CREATE TABLE RC_CLI (
    CD_EMP        INTEGER      NOT NULL,
    CD_CLI        INTEGER      NOT NULL,
    RZ_CLI        VARCHAR(100),
    NM_FANT       VARCHAR(60),
    CGC_CPF       VARCHAR(18),
    END_CLI       VARCHAR(100),
    BAIRRO        VARCHAR(60),
    CD_CID        INTEGER,
    CEP           VARCHAR(10),
    INSC_EST      VARCHAR(20),
    INSC_MUNI     VARCHAR(20),
    SUFRAMA       VARCHAR(20),
    DDD_TEL       VARCHAR(6),
    TEL           VARCHAR(20),
    FAX           VARCHAR(20),
    CONTRIBUINTE  SMALLINT,
    CONS_FINAL    SMALLINT     DEFAULT 0,
    DT_CAD        DATETIME,
    ESP_CLI       SMALLINT,
    PRIMARY KEY (CD_EMP, CD_CLI)
);

-- Agreements and the clients that belong to them.
CREATE TABLE RC_CLI_CONV (
    CD_EMP      INTEGER      NOT NULL,
    CD_CONV     INTEGER      NOT NULL,
    DS_CONV     VARCHAR(60),
    TP_CONV     SMALLINT     DEFAULT 0,
    CD_CTB_CNT      VARCHAR(50),
    CD_CTB_CNT_RED  INTEGER,
    PRIMARY KEY (CD_EMP, CD_CONV)
);

CREATE TABLE RC_CLI_CONV_RC_CLI (
    CD_EMP      INTEGER      NOT NULL,
    CD_CONV     INTEGER      NOT NULL,
    CD_CLI      INTEGER      NOT NULL,
    PRIMARY KEY (CD_EMP, CD_CONV, CD_CLI)
);

-- Loyalty cards: of a client within an agreement, and of the client itself.
CREATE TABLE RC_CLI_FIDELI_CARTAO_CONV (
    CD_EMP      INTEGER      NOT NULL,
    CD_CLI      INTEGER      NOT NULL,
    CD_CONV     INTEGER      NOT NULL,
    NR_CARTAO   VARCHAR(30),
    PRIMARY KEY (CD_EMP, CD_CLI, CD_CONV)
);

CREATE TABLE RC_CLI_FIDELI_CARTAO (
    CD_EMP      INTEGER      NOT NULL,
    CD_CLI      INTEGER      NOT NULL,
    NR_CARTAO   VARCHAR(30),
    PRIMARY KEY (CD_EMP, CD_CLI)
);

CREATE VIEW V_RC_CLI_FIDELI_CARTAO AS
    SELECT CD_EMP, CD_CLI, NR_CARTAO FROM RC_CLI_FIDELI_CARTAO;

-- Clients linked to a card administrator.
CREATE TABLE RC_ADM_CARTAO_RC_CLI (
    CD_EMP          INTEGER      NOT NULL,
    CD_ADM_CARTAO   INTEGER      NOT NULL,
    CD_CLI          INTEGER      NOT NULL,
    PRIMARY KEY (CD_EMP, CD_ADM_CARTAO, CD_CLI)
);

-- External codes of records by kind (TP_REG 'SAP_CLI', 'SAP_FOR'): PK_REG
-- the record's own code, FK_REG the external one.
CREATE TABLE GLB_DEPARA (
    TP_REG      VARCHAR(20)  NOT NULL,
    PK_REG      INTEGER      NOT NULL,
    FK_REG      VARCHAR(60),
    PRIMARY KEY (TP_REG, PK_REG)
);

-- Expense (TP_DESP_REC 0) and revenue (1) items; STS_CNT 0 active,
-- LIB_BC 'S' released.
CREATE TABLE GLB_DESP_REC (
    CD_EMP       INTEGER      NOT NULL,
    CD_DESP_REC  INTEGER      NOT NULL,
    DS_DESP_REC  VARCHAR(60),
    NR_CNT       VARCHAR(30),
    DS_HIST      VARCHAR(100),
    STS_CNT      SMALLINT     DEFAULT 0,
    LIB_BC       VARCHAR(1),
    TP           SMALLINT,
    TP_DESP_REC  SMALLINT,
    CD_CNT_CTB_RED INTEGER,
    PRIMARY KEY (CD_EMP, CD_DESP_REC)
);

-- Suppliers; STS_FORN 0 (or NULL) active.
CREATE TABLE PG_FORN (
    CD_EMP       INTEGER      NOT NULL,
    CD_FORN      INTEGER      NOT NULL,
    RZ_FORN      VARCHAR(100),
    NM_FANT      VARCHAR(60),
    CGC_CPF      VARCHAR(18),
    END_FORN     VARCHAR(100),
    BAIRRO_FORN  VARCHAR(60),
    CD_CID       INTEGER,
    CEP          VARCHAR(10),
    INSC_EST     VARCHAR(20),
    INSC_MUNI    VARCHAR(20),
    TEL          VARCHAR(20),
    FAX          VARCHAR(20),
    EMAIL        VARCHAR(100),
    STS_FORN     SMALLINT,
    DT_CAD       DATETIME,
    CD_TP_FORN   INTEGER,
    PRIMARY KEY (CD_EMP, CD_FORN)
);

-- Fiscal exchange file: the run's rates and the branch's UF.
-- GLB_IMPOSTOS: TIPO_IMPOSTO 1 PIS, 2 COFINS.
CREATE TABLE GLB_IMPOSTOS (
    TIPO_IMPOSTO  SMALLINT     NOT NULL PRIMARY KEY,
    PERC_IMP      NUMERIC(9,4)
);

CREATE TABLE GLB_PAIS (
    CD_PAIS   INTEGER      NOT NULL PRIMARY KEY,
    NM_PAIS   VARCHAR(60)
);


CREATE TABLE GLB_MUNICIPIO (
    CD_MUNICIPIO            INTEGER      NOT NULL PRIMARY KEY,
    COD_MUNICIPIO_SINTEGRA  VARCHAR(10)
);

CREATE TABLE GLB_CID_GLB_MUNICIPIO (
    CD_CID        INTEGER NOT NULL,
    CD_MUNICIPIO  INTEGER NOT NULL,
    PRIMARY KEY (CD_CID, CD_MUNICIPIO)
);

-- Fiscal exchange file: the branch's CST PIS/COFINS per product list (0 to 2)
-- and transaction type (0 entry, 1 exit).
CREATE TABLE LISTA_PROD_CST_PIS_COFINS (
    CD_FILIAL       INTEGER      NOT NULL,
    CD_LISTA        SMALLINT     NOT NULL,
    TP_TRANSA       SMALLINT     NOT NULL,
    CD_CST          VARCHAR(3),
    CD_NAT_RECEITA  VARCHAR(10)
);

-- Fiscal exchange file: accumulators by CFOP and their natures of operation.
-- GLB_NT_OP.TP_TRANSA 0 entry, 1 exit.
CREATE TABLE GLB_NT_OP (
    CD_NT_OP     INTEGER      NOT NULL PRIMARY KEY,
    CD_NT_OP_FC  VARCHAR(10),
    DS_NT_OP     VARCHAR(100),
    TP_TRANSA    SMALLINT
);

CREATE TABLE CTB_MORVANE_ACUMULADOR (
    CD_ACUMULADOR    INTEGER      NOT NULL PRIMARY KEY,
    DS_ACUMULADOR    VARCHAR(100),
    REDUCAO_SEM_MOV  SMALLINT,
    FLAG_DESC        SMALLINT,
    FLAG_CANC        SMALLINT
);

CREATE TABLE CTB_MORVANE_ACUMULADOR_GLB_NT_OP (
    CD_ACUMULADOR  INTEGER NOT NULL,
    CD_NT_OP       INTEGER NOT NULL
);

-- Units, product types per branch (STS_PROD 0 active), histories, cost
-- centres, tills with their fiscal printers and accounting groups.
CREATE TABLE EST_PROD_UN_MED (
    CD_UN      INTEGER,
    CD_EMP     INTEGER,
    CD_CTR_UN  INTEGER,
    DS_UN      VARCHAR(10)
);

CREATE TABLE EST_PROD_CPL (
    CD_EMP     INTEGER      NOT NULL,
    CD_FILIAL  INTEGER      NOT NULL,
    CD_PROD    INTEGER      NOT NULL,
    TP_PROD    SMALLINT,
    STS_PROD   SMALLINT     DEFAULT 0,
    VLR_CONS   NUMERIC(15,4),
    QT_EST     NUMERIC(15,3),
    PRAT       INTEGER,
    GAV        INTEGER,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_PROD)
);

CREATE TABLE CTB_HIST (
    CD_HIST  INTEGER      NOT NULL PRIMARY KEY,
    DS_HIST  VARCHAR(100)
);


CREATE TABLE PDV_CX (
    CD_EMP        INTEGER      NOT NULL,
    CD_FILIAL     INTEGER      NOT NULL,
    CD_CX         INTEGER      NOT NULL,
    NM_TERM       VARCHAR(30),
    NR_SERIE_IMP  VARCHAR(30),
    MDL_IMP_FC    VARCHAR(30),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_CX)
);

CREATE TABLE CTB_CENTRO_GRP (
    CD_GRP  INTEGER      NOT NULL PRIMARY KEY,
    DS_GRP  VARCHAR(100)
);


CREATE TABLE PG_FORN_CNT_CTB (
    CD_EMP          INTEGER      NOT NULL,
    CD_FORN         INTEGER      NOT NULL,
    TP_CNT_CTB      SMALLINT     NOT NULL,
    CD_CTB_CNT      VARCHAR(50),
    CD_CTB_CNT_RED  INTEGER,
    FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT SMALLINT DEFAULT 0
);

CREATE TABLE RC_CLI_CNT_CTB (
    CD_EMP          INTEGER      NOT NULL,
    CD_CLI          INTEGER      NOT NULL,
    TP_CNT_CTB      SMALLINT     NOT NULL,
    CD_CTB_CNT      VARCHAR(50),
    CD_CTB_CNT_RED  INTEGER
);

-- Fiscal exchange file: Z reductions and coupons.
-- Z reductions of the tills' fiscal printers, one row per reading (CD_CTR),
-- with their tax rows (TIPO_IMPOSTO 0 ICMS, at the rate TX_ICMS).
CREATE TABLE PDV_MAPA_RESUMO (
    CD_EMP              INTEGER      NOT NULL,
    CD_FILIAL           INTEGER      NOT NULL,
    CD_CTR              INTEGER      NOT NULL,
    CD_CX               INTEGER      NOT NULL,
    DT_ECF              DATETIME     NOT NULL,
    CONT_REINICIO       INTEGER,
    CONT_RED_Z          INTEGER,
    CONT_ORD_OP_INI     INTEGER,
    CONT_ORD_OP_FIN     INTEGER,
    VLR_GT_INI          NUMERIC(17,2),
    VLR_GT_FIN          NUMERIC(17,2),
    VLR_CONTAB          NUMERIC(15,2),
    VLR_CANC            NUMERIC(15,2),
    VLR_DESC            NUMERIC(15,2),
    VLR_ISSQN           NUMERIC(15,2),
    VLR_CANCEL_ISSQN    NUMERIC(15,2),
    VLR_DESC_ISSQN      NUMERIC(15,2),
    VLR_BASE_ICMS_SUBS  NUMERIC(15,2),
    VLR_ISENTAS         NUMERIC(15,2),
    VLR_N_TRIB          NUMERIC(15,2),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_CTR)
);

CREATE TABLE PDV_MAPA_RESUMO_CPL (
    CD_EMP        INTEGER      NOT NULL,
    CD_FILIAL     INTEGER      NOT NULL,
    CD_CTR        INTEGER      NOT NULL,
    TIPO_IMPOSTO  SMALLINT     NOT NULL,
    TX_ICMS       NUMERIC(7,2),
    BASE_CALC     NUMERIC(15,2)
);

-- Products: PIS_COFINS 1 pays PIS and COFINS; CD_UN_VD the sales unit (its
-- EST_PROD_UN_MED.CD_CTR_UN); per branch (EST_PROD_CPL) TP_PROD 10 a service,
-- VLR_CONS its cost and QT_EST its stock. Bar codes, the merchandise tree, and
-- the coupons of the tills (ST_VD 0 valid, otherwise cancelled) with their
-- items (ST_IT 2 cancelled; LISTA_PROD the PIS/COFINS product list 0 to 2).
CREATE TABLE EST_PROD (
    CD_EMP       INTEGER       NOT NULL,
    CD_PROD      INTEGER       NOT NULL,
    DS_PROD      VARCHAR(100),
    NR_NCM       VARCHAR(10),
    PIS_COFINS   SMALLINT      DEFAULT 0,
    CD_UN_VD     INTEGER,
    APRES_QT_CP  NUMERIC(15,3),
    APRES_QT_VD  NUMERIC(15,3),
    PRIMARY KEY (CD_EMP, CD_PROD)
);

CREATE TABLE EST_PROD_CD_BARRA (
    CD_EMP    INTEGER      NOT NULL,
    CD_PROD   INTEGER      NOT NULL,
    CD_BARRA  VARCHAR(20)  NOT NULL,
    PRIMARY KEY (CD_EMP, CD_PROD, CD_BARRA)
);

CREATE TABLE EST_ARV_MERC_LINHA (
    CD_EMP             INTEGER      NOT NULL,
    CD_ARV_MERC_LINHA  INTEGER      NOT NULL,
    DS_ARV_MERC_LINHA  VARCHAR(60),
    PRIMARY KEY (CD_EMP, CD_ARV_MERC_LINHA)
);

CREATE TABLE EST_PROD_EST_ARV_MERCADOLOGICA (
    CD_EMP             INTEGER NOT NULL,
    CD_PROD            INTEGER NOT NULL,
    CD_ARV_MERC_LINHA  INTEGER NOT NULL,
    PRIMARY KEY (CD_EMP, CD_PROD)
);

CREATE TABLE PDV_VD (
    CD_EMP          INTEGER      NOT NULL,
    CD_FILIAL       INTEGER      NOT NULL,
    CD_VD           INTEGER      NOT NULL,
    CD_CX           INTEGER,
    CD_CLI          INTEGER,
    DT_VD           DATETIME,
    NR_ECF          VARCHAR(10),
    VLR_VD          NUMERIC(15,2),
    VLR_DESC_ITENS  NUMERIC(15,2),
    ST_VD           SMALLINT     DEFAULT 0,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_VD)
);

CREATE TABLE PDV_VD_IT (
    CD_EMP        INTEGER      NOT NULL,
    CD_FILIAL     INTEGER      NOT NULL,
    CD_VD         INTEGER      NOT NULL,
    NR_ITEM       INTEGER      NOT NULL,
    CD_PROD       INTEGER,
    QT_IT         NUMERIC(15,3),
    VLR_IT        NUMERIC(15,2),
    VLR_DESC_IT   NUMERIC(15,2),
    TOT_IT_BRUTO  NUMERIC(15,2),
    TOT_IT        NUMERIC(15,2),
    CD_TRIB_FC    VARCHAR(3),
    TX_ICMS_IT    NUMERIC(7,2),
    ST_IT         SMALLINT     DEFAULT 0,
    LISTA_PROD    SMALLINT,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM)
);

-- Every coupon item with its coupon's day, till, client and state; the items
-- sold (valid items of valid coupons) and the cancelled ones (items cancelled
-- on the coupon, or any item of a cancelled coupon): a cancelled item is no
-- sale, as the coupon's value leaves it out.
CREATE VIEW V_PDV_VD_IT_TODOS AS
    SELECT IT.*, VD.CD_CLI, VD.DT_VD, VD.CD_CX, VD.NR_ECF, VD.ST_VD
    FROM PDV_VD_IT IT INNER JOIN PDV_VD VD
        ON VD.CD_EMP = IT.CD_EMP AND VD.CD_FILIAL = IT.CD_FILIAL AND VD.CD_VD = IT.CD_VD;

CREATE VIEW V_PDV_VD_IT AS
    SELECT * FROM V_PDV_VD_IT_TODOS WHERE COALESCE(ST_IT, 0) <> 2 AND COALESCE(ST_VD, 0) = 0;

CREATE VIEW V_PDV_VD_IT_CANCEL AS
    SELECT * FROM V_PDV_VD_IT_TODOS WHERE COALESCE(ST_IT, 0) = 2 OR COALESCE(ST_VD, 0) <> 0;

-- Fiscal file, inbound invoices: cities with their municipality and country,
-- suppliers, invoice series, the invoices with the issuer's data as printed
-- and their items (read through V_EST_NF_ENT, one row per item), electronic
-- invoice authorisations, issuer control, batches and consumer prices.

CREATE TABLE EST_NF_SERIE (
    CD_NF_SERIE  INTEGER NOT NULL PRIMARY KEY
);

CREATE TABLE EST_NF_ENT (
    CD_EMP              INTEGER       NOT NULL,
    CD_FILIAL           INTEGER       NOT NULL,
    CD_NF               INTEGER       NOT NULL,
    CD_FORN             INTEGER,
    CD_ORIG             INTEGER,
    DEST_ORIG           SMALLINT,
    CD_CID              INTEGER,
    CD_NF_SERIE         INTEGER,
    NR_NF               INTEGER,
    SERIE               VARCHAR(5),
    CGC_CPF             VARCHAR(18),
    INSC_EST            VARCHAR(20),
    CFOP                VARCHAR(5),
    DT_ENT              DATETIME,
    DT_EMI_NF           DATETIME,
    VLR_NF              NUMERIC(15,2),
    VLR_FRETE           NUMERIC(15,2),
    VLR_TOT_PROD        NUMERIC(15,2),
    VLR_BASE_ICMS       NUMERIC(15,2),
    VLR_ICMS            NUMERIC(15,2),
    VLR_BASE_ICMS_SUBS  NUMERIC(15,2),
    VRL_ISENTAS         NUMERIC(15,2),
    VLR_OUTROS          NUMERIC(15,2),
    OBS1                VARCHAR(100),
    OBS2                VARCHAR(100),
    OBS3                VARCHAR(100),
    OBS4                VARCHAR(100),
    OBS5                VARCHAR(100),
    OBS6                VARCHAR(100),
    OBS7                VARCHAR(100),
    DT_CONTABILIZAR     DATETIME,
    STS_NF              SMALLINT      DEFAULT 0,
    CD_NT_MOV           INTEGER,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF)
);

CREATE TABLE EST_NF_ENT_IT (
    CD_EMP            INTEGER       NOT NULL,
    CD_FILIAL         INTEGER       NOT NULL,
    CD_NF             INTEGER       NOT NULL,
    NR_ITEM           INTEGER       NOT NULL,
    CD_PROD           INTEGER,
    QT_IT             NUMERIC(15,3),
    VLR_IT            NUMERIC(15,4),
    VLR_DESC_IT       NUMERIC(15,2),
    VLR_TOT_IT        NUMERIC(15,2),
    PERC_IPI          NUMERIC(5,2),
    CD_TRIB_FC        VARCHAR(3),
    ALIQ_ICMS         NUMERIC(5,2),
    VLR_BASE_ICMS_IT  NUMERIC(15,2),
    VLR_ICMS_IT       NUMERIC(15,2),
    VLR_BASE_SUBS_IT  NUMERIC(15,2),
    VLR_ICMS_SUBS_IT  NUMERIC(15,2),
    VLR_PIS           NUMERIC(15,2),
    VLR_BASE_PIS      NUMERIC(15,2),
    VLR_COFINS        NUMERIC(15,2),
    VLR_BASE_COFINS   NUMERIC(15,2),
    PERC_ALIQ_PIS     NUMERIC(7,4),
    PERC_ALIQ_COFINS  NUMERIC(7,4),
    UN                VARCHAR(10),
    VLR_PRC_CUSTO     NUMERIC(15,4),
    LISTA_PROD        SMALLINT,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM)
);

CREATE VIEW V_EST_NF_ENT AS
    SELECT NF.CD_EMP, NF.CD_FILIAL, NF.CD_NF, NF.CD_FORN, NF.CD_ORIG, NF.DEST_ORIG, NF.CD_CID, NF.CD_NF_SERIE, NF.NR_NF, NF.SERIE,
           NF.CGC_CPF, NF.INSC_EST, NF.CFOP, NF.DT_ENT, NF.DT_EMI_NF, NF.VLR_NF, NF.VLR_FRETE,
           NF.VLR_TOT_PROD, NF.VLR_BASE_ICMS, NF.VLR_ICMS, NF.VLR_BASE_ICMS_SUBS, NF.VRL_ISENTAS,
           NF.VLR_OUTROS, NF.OBS1, NF.OBS2, NF.OBS3, NF.OBS4, NF.OBS5, NF.OBS6, NF.OBS7,
           IT.NR_ITEM, IT.CD_PROD, IT.QT_IT, IT.VLR_IT, IT.VLR_DESC_IT, IT.VLR_TOT_IT, IT.PERC_IPI,
           IT.CD_TRIB_FC, IT.ALIQ_ICMS, IT.VLR_BASE_ICMS_IT, IT.VLR_ICMS_IT, IT.VLR_BASE_SUBS_IT,
           IT.VLR_ICMS_SUBS_IT, IT.VLR_PIS, IT.VLR_BASE_PIS, IT.VLR_COFINS, IT.VLR_BASE_COFINS,
           IT.PERC_ALIQ_PIS, IT.PERC_ALIQ_COFINS, IT.UN, IT.VLR_PRC_CUSTO, IT.LISTA_PROD,
           NF.CD_NT_MOV AS CD_MOV_OP
    FROM EST_NF_ENT NF INNER JOIN EST_NF_ENT_IT IT
      ON IT.CD_EMP = NF.CD_EMP AND IT.CD_FILIAL = NF.CD_FILIAL AND IT.CD_NF = NF.CD_NF;

CREATE TABLE EST_NF_ENT_NFE (
    CD_EMP          INTEGER      NOT NULL,
    CD_FILIAL       INTEGER      NOT NULL,
    CD_NF           INTEGER      NOT NULL,
    NR_AUTORIZADOR  VARCHAR(60),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF)
);

CREATE VIEW V_EST_NF_ENT_NFE AS
    SELECT CD_EMP, CD_FILIAL, CD_NF, NR_AUTORIZADOR FROM EST_NF_ENT_NFE;

-- A row marks an invoice that the branch issued itself.
CREATE TABLE EST_NF_ENT_EF_NF_CTR_NF (
    CD_EMP     INTEGER NOT NULL,
    CD_FILIAL  INTEGER NOT NULL,
    CD_NF_ENT  INTEGER NOT NULL,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF_ENT)
);

CREATE TABLE EST_PROD_CPL_LOTE (
    CD_EMP     INTEGER NOT NULL,
    CD_FILIAL  INTEGER NOT NULL,
    CD_LOTE    INTEGER NOT NULL,
    DT_VALID   DATE,
    DT_FABR    DATE,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_LOTE)
);

CREATE TABLE EST_NF_ENT_IT_EST_PROD_CPL_LOTE (
    CD_EMP     INTEGER       NOT NULL,
    CD_FILIAL  INTEGER       NOT NULL,
    CD_NF      INTEGER       NOT NULL,
    CD_PROD    INTEGER       NOT NULL,
    CD_LOTE    INTEGER       NOT NULL,
    QTDE_PROD  NUMERIC(15,3),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF, CD_PROD, CD_LOTE)
);

CREATE TABLE EST_PROD_PRECO (
    CD_EMP      INTEGER       NOT NULL,
    CD_FILIAL   INTEGER       NOT NULL,
    CD_PROD     INTEGER       NOT NULL,
    VLR_OFERTA  NUMERIC(15,2),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_PROD)
);

-- Fiscal file, outbound invoices: clients, the invoices with the receiver's
-- data as printed and their items (read through V_EST_NF_SAI, one row per
-- item), electronic invoice authorisations and the coupons an invoice covers.

CREATE TABLE EST_NF_SAI (
    CD_EMP         INTEGER       NOT NULL,
    CD_FILIAL      INTEGER       NOT NULL,
    CD_NF          INTEGER       NOT NULL,
    CD_CLI         INTEGER,
    DEST_ORIG      SMALLINT,
    CD_CID         INTEGER,
    CD_NF_SERIE    INTEGER,
    NF_NF          INTEGER,
    SERIE          VARCHAR(5),
    CGC_CPF        VARCHAR(18),
    INSC_EST       VARCHAR(20),
    INSC_MUNI      VARCHAR(20),
    UF             VARCHAR(2),
    CD_NT_OP_FC    VARCHAR(5),
    DT_CAD         DATETIME,
    DT_EMI_NF      DATETIME,
    VLR_NF         NUMERIC(15,2),
    VLR_FRETE      NUMERIC(15,2),
    VLR_TOT_PROD   NUMERIC(15,2),
    VLR_BASE_ICMS  NUMERIC(15,2),
    VLR_ICMS       NUMERIC(15,2),
    VLR_ISENTO     NUMERIC(15,2),
    VLR_OUTROS     NUMERIC(15,2),
    SUBS_TRIB      NUMERIC(15,2),
    OBS1           VARCHAR(100),
    OBS2           VARCHAR(100),
    OBS3           VARCHAR(100),
    OBS4           VARCHAR(100),
    CD_MOV_OP      INTEGER,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF)
);

CREATE TABLE EST_NF_SAI_IT (
    CD_EMP            INTEGER       NOT NULL,
    CD_FILIAL         INTEGER       NOT NULL,
    CD_NF             INTEGER       NOT NULL,
    NR_ITEM           INTEGER       NOT NULL,
    CD_PROD           INTEGER,
    QT_IT             NUMERIC(15,3),
    VLR_IT            NUMERIC(15,4),
    VLR_DESC_IT       NUMERIC(15,2),
    VLR_TOT_IT        NUMERIC(15,2),
    PERC_IPI          NUMERIC(5,2),
    CD_TRIB_FC        VARCHAR(3),
    ALIQ_ICMS         NUMERIC(5,2),
    VLR_BASE_ICMS_IT  NUMERIC(15,2),
    VLR_ICMS_IT       NUMERIC(15,2),
    VLR_BASE_SUBS     NUMERIC(15,2),
    VLR_ICMS_SUBS     NUMERIC(15,2),
    LISTA_PROD        SMALLINT,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM)
);

CREATE VIEW V_EST_NF_SAI AS
    SELECT NF.CD_EMP, NF.CD_FILIAL, NF.CD_NF, NF.CD_CLI, NF.DEST_ORIG, NF.CD_CID, NF.CD_NF_SERIE, NF.NF_NF, NF.SERIE,
           NF.CGC_CPF, NF.INSC_EST, NF.INSC_MUNI, NF.UF, NF.CD_NT_OP_FC, NF.DT_CAD, NF.DT_EMI_NF,
           NF.VLR_NF, NF.VLR_FRETE, NF.VLR_TOT_PROD, NF.VLR_BASE_ICMS, NF.VLR_ICMS, NF.VLR_ISENTO,
           NF.VLR_OUTROS, NF.SUBS_TRIB, NF.OBS1, NF.OBS2, NF.OBS3, NF.OBS4,
           IT.NR_ITEM, IT.CD_PROD, IT.QT_IT, IT.VLR_IT, IT.VLR_DESC_IT, IT.VLR_TOT_IT, IT.PERC_IPI,
           IT.CD_TRIB_FC, IT.ALIQ_ICMS, IT.VLR_BASE_ICMS_IT, IT.VLR_ICMS_IT, IT.VLR_BASE_SUBS,
           IT.VLR_ICMS_SUBS, IT.LISTA_PROD, NF.CD_MOV_OP
    FROM EST_NF_SAI NF INNER JOIN EST_NF_SAI_IT IT
      ON IT.CD_EMP = NF.CD_EMP AND IT.CD_FILIAL = NF.CD_FILIAL AND IT.CD_NF = NF.CD_NF;

CREATE TABLE EST_NF_SAI_NFE (
    CD_FILIAL       INTEGER      NOT NULL,
    CD_NF           INTEGER      NOT NULL,
    NR_AUTORIZADOR  VARCHAR(60),
    PRIMARY KEY (CD_FILIAL, CD_NF)
);

CREATE TABLE PDV_VD_EST_NF_SAI (
    CD_EMP     INTEGER NOT NULL,
    CD_FILIAL  INTEGER NOT NULL,
    CD_NF      INTEGER NOT NULL,
    CD_VD      INTEGER NOT NULL,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF, CD_VD)
);

-- Accounting export configuration: natures of movement and their ledger
-- accounts per account type (0 stock ... 7 ICMS substitution), bank
-- accounts, card administrators and supplier types.
-- TP_CONV 2 marks a PBM agreement (RC_CLI_CONV above).
-- TP_MOV 11 marks a sales return; TP_MOV_OP_TRANSA 0 an inbound movement.
CREATE TABLE GLB_MOV_OP (
    CD_MOV_OP         INTEGER      NOT NULL PRIMARY KEY,
    DS_MOV_OP         VARCHAR(60),
    STS_MOV           SMALLINT     DEFAULT 0,
    TP_MOV            SMALLINT     DEFAULT 0,
    TP_MOV_OP_TRANSA  SMALLINT     DEFAULT 0
);

CREATE TABLE GLB_MOV_OP_CNT_CTB (
    CD_MOV_OP                              INTEGER      NOT NULL,
    TIPO_CONTA                             SMALLINT     NOT NULL,
    CD_CTB_CNT_DEB                         VARCHAR(50),
    CD_CTB_CNT_RED_DEB                     INTEGER,
    CD_CTB_CNT_CRED                        VARCHAR(50),
    CD_CTB_CNT_RED_CRED                    INTEGER,
    DS_MOV_OP_CONTABIL                     VARCHAR(50),
    FLAG_USAR_CENTRO_CUSTO_FILIAL          SMALLINT     DEFAULT 0,
    FLAG_APLICAR_CENTRO_CUSTO_CREDITO      SMALLINT     DEFAULT 0,
    FLAG_APLICAR_CENTRO_CUSTO_DEBITO       SMALLINT     DEFAULT 0,
    CD_CTA_DEB                             INTEGER,
    CD_CTA_CRED                            INTEGER,
    FLAG_NAO_GERAR_NA_EXPORTACAO_CONTABIL  SMALLINT     DEFAULT 0,
    FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT    SMALLINT     DEFAULT 0,
    PRIMARY KEY (CD_MOV_OP, TIPO_CONTA)
);

CREATE TABLE BC_CONTAS (
    CD_EMP      INTEGER      NOT NULL,
    CD_CNT      INTEGER      NOT NULL,
    DS_CNT      VARCHAR(60),
    NR_CNT      VARCHAR(20),
    STS_CNT     SMALLINT     DEFAULT 0,
    CD_CTB_CNT      VARCHAR(50),
    CD_CTB_CNT_RED  INTEGER,
    PRIMARY KEY (CD_EMP, CD_CNT)
);

CREATE TABLE RC_ADM_CARTAO (
    CD_EMP          INTEGER      NOT NULL,
    CD_ADM_CARTAO   INTEGER      NOT NULL,
    NM_ADM_CARTAO   VARCHAR(60),
    PRIMARY KEY (CD_EMP, CD_ADM_CARTAO)
);

CREATE TABLE PG_TP_FORN (
    CD_EMP      INTEGER      NOT NULL,
    CD_TP_FORN  INTEGER      NOT NULL,
    DS_TP       VARCHAR(60),
    TP_FORN     SMALLINT     DEFAULT 0,
    PRIMARY KEY (CD_EMP, CD_TP_FORN)
);

-- Accounting export configuration: bank accounts by economic group, donation
-- entities, the cash account of each branch (TP_LANC 0) and the cost centre
-- of each till expense account per branch at cash closing.
CREATE TABLE BC_CONTAS_PRC_GRP_ECON (
    CD_EMP       INTEGER      NOT NULL,
    CD_CNT       INTEGER      NOT NULL,
    CD_GRP_ECON  INTEGER      NOT NULL,
    PRIMARY KEY (CD_EMP, CD_CNT, CD_GRP_ECON)
);

CREATE TABLE EST_ENTID_DOACAO (
    CD_EMP          INTEGER      NOT NULL,
    CD_ENTID        INTEGER      NOT NULL,
    NM_ENTID        VARCHAR(60),
    CD_CTB_CNT      VARCHAR(50),
    CD_CTB_CNT_RED  INTEGER,
    PRIMARY KEY (CD_EMP, CD_ENTID)
);

CREATE TABLE PRC_FILIAL_GLB_DESP_REC_PARAM (
    CD_EMP       INTEGER      NOT NULL,
    CD_FILIAL    INTEGER      NOT NULL,
    CD_DESP_REC  INTEGER      NOT NULL,
    TP_LANC      SMALLINT     NOT NULL,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_DESP_REC, TP_LANC)
);

CREATE TABLE PDV_VD_GLB_DESP_REC (
    CD_EMP       INTEGER      NOT NULL,
    CD_DESP_REC  INTEGER      NOT NULL,
    PRIMARY KEY (CD_EMP, CD_DESP_REC)
);

CREATE TABLE PDV_VD_GLB_DESP_REC_CTB_CENTRO_CUSTO (
    CD_EMP         INTEGER      NOT NULL,
    CD_DESP_REC    INTEGER      NOT NULL,
    CD_CENTRO_CTB  INTEGER      NOT NULL,
    CD_FILIAL      INTEGER      NOT NULL,
    CD_USU         INTEGER
);

-- Accounting movement export. CTB_EXP_MOV holds the entries that the server's
-- generation fills for a period and branches: CD_LANC is the code of one
-- accounting entry, shared by its lines (its debit and its credit line; credit
-- when TP_TRANSA is 'C', every other line a debit), each line keyed by its own
-- ID_MOV; NM_PROJETO stamps the program that generated it.
-- CTB_EXP_MOV_CENTRO_CUSTO spreads an entry over cost centres.
CREATE TABLE CTB_EXP_MOV (
    ID_MOV              INTEGER      PRIMARY KEY AUTOINCREMENT,
    CD_LANC             INTEGER      NOT NULL,
    CD_EMP              INTEGER      NOT NULL,
    CD_FILIAL           INTEGER      NOT NULL,
    CD_FILIAL_EXPORT    INTEGER,
    CD_FILIAL_CONTAB    INTEGER,
    DT_MOV              DATETIME,
    CD_MOVIMENTO        SMALLINT,
    MOVIMENTO           VARCHAR(60),
    OPERACAO            VARCHAR(60),
    OPERACAO_DEBITO     VARCHAR(60),
    TP_TRANSA           VARCHAR(1),
    TIPO_LANCTO         VARCHAR(1),
    CD_CNT              VARCHAR(50),
    CD_CNT_RED          INTEGER,
    CD_CNT_DEBITO       VARCHAR(50),
    CD_CNT_RED_DEBITO   INTEGER,
    HIST                VARCHAR(250),
    VLR_LANC            NUMERIC(15,2),
    DS_CENTRO_CUSTO     VARCHAR(60),
    CNT_CENTRO_CUSTO    VARCHAR(50),
    VLR_CENTRO_CUSTO    NUMERIC(15,2),
    RATEIO_CENTRO_CUSTO SMALLINT     DEFAULT 0,
    ORIG_CONTA          VARCHAR(100),
    COD_CONTA           INTEGER,
    NM_PROCEDURE        VARCHAR(100),
    NR_DOC              VARCHAR(50),
    NR_DP               BIGINT,
    ANO                 INTEGER,
    CD_BC_LANC          INTEGER,
    CD_BC               INTEGER,
    DT_GERACAO          DATETIME,
    DT_CONTABILIZAR     DATETIME,
    CD_CENTRO_CTB_REDU  INTEGER,
    COD_INTERNO         INTEGER,
    LOTE                INTEGER,
    NM_PROJETO          VARCHAR(30)
);

CREATE TABLE CTB_EXP_MOV_CENTRO_CUSTO (
    CD_LANC             INTEGER      NOT NULL,
    CD_CENTRO_CTB       INTEGER      NOT NULL,
    VLR_CENTRO_CUSTO    NUMERIC(15,2),
    PRIMARY KEY (CD_LANC, CD_CENTRO_CTB)
);

CREATE INDEX CTB_EXP_MOV_PERIODO ON CTB_EXP_MOV (CD_FILIAL_EXPORT, DT_MOV);
CREATE INDEX CTB_EXP_MOV_LANC ON CTB_EXP_MOV (CD_LANC);

-- What the accounting movement is generated from, besides the coupons.
-- The entries of the bank accounts (TP_LANC 'D' money out, 'C' in) with the
-- spread of an entry's expense over cost centres.
CREATE TABLE BC_LANC (
    CD_EMP       INTEGER       NOT NULL,
    CD_BC_LANC   INTEGER       NOT NULL,
    CD_FILIAL    INTEGER       NOT NULL,
    CD_CNT       INTEGER,
    CD_BC        INTEGER,
    DT_LANC      DATETIME,
    TP_LANC      VARCHAR(1),
    CD_DESP_REC  INTEGER,
    VLR_LANC     NUMERIC(15,2),
    NR_DOC       VARCHAR(50),
    HIST         VARCHAR(250),
    PRIMARY KEY (CD_EMP, CD_BC_LANC)
);

CREATE TABLE BC_LANC_DESP_RAT (
    CD_EMP         INTEGER       NOT NULL,
    CD_BC_LANC     INTEGER       NOT NULL,
    CD_DESP_REC    INTEGER       NOT NULL,
    CD_CENTRO_CTB  INTEGER       NOT NULL,
    VLR_DESP       NUMERIC(15,2),
    PRIMARY KEY (CD_EMP, CD_BC_LANC, CD_DESP_REC, CD_CENTRO_CTB)
);

CREATE VIEW V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_BANCARIO_CONTABIL AS
    SELECT R.CD_EMP, R.CD_BC_LANC, R.CD_DESP_REC, R.CD_CENTRO_CTB, C.DS_CENTRO_CTB, C.CNT_CENTRO_CTB, R.VLR_DESP,
           C.CD_CENTRO_CTB_REDU, D.CD_CNT_CTB_RED
    FROM BC_LANC_DESP_RAT R INNER JOIN CTB_CENTRO_CUSTO C
      ON C.CD_EMP = R.CD_EMP AND C.CD_CENTRO_CTB = R.CD_CENTRO_CTB
    LEFT JOIN GLB_DESP_REC D ON D.CD_EMP = R.CD_EMP AND D.CD_DESP_REC = R.CD_DESP_REC;

-- Payables: the instalments of the suppliers' titles (NR_DP the title's
-- number within its year ANO), paid on DT_PGTO from a bank account, and the
-- spread of a title's expense over cost centres. The accounting movement
-- writes a title as ANO's last two digits followed by NR_DP in six digits.
CREATE TABLE PG_CRED (
    CD_EMP       INTEGER       NOT NULL,
    CD_FILIAL    INTEGER       NOT NULL,
    NR_DP        BIGINT        NOT NULL,
    ANO          INTEGER       NOT NULL,
    NR_PARC      SMALLINT      NOT NULL,
    CD_FORN      INTEGER,
    CD_DESP_REC  INTEGER,
    CD_CNT       INTEGER,
    VLR_PARC     NUMERIC(15,2),
    VLR_JUROS    NUMERIC(15,2) DEFAULT 0,
    DT_VENCTO    DATETIME,
    DT_PGTO      DATETIME,
    NR_DOC       VARCHAR(50),
    CD_PG_CRED     INTEGER,
    DT_CAD         DATETIME,
    VLR_DESP_OUTR  NUMERIC(15,2) DEFAULT 0,
    VLR_DESC       NUMERIC(15,2) DEFAULT 0,
    PRIMARY KEY (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC)
);

-- The payable titles as the Prosoft payments read them: NR_TIT is the
-- document number of the title, CD_PG_CRED its internal code.
CREATE VIEW V_PG_CRED AS
    SELECT CD_EMP, CD_FILIAL, CD_PG_CRED, NR_PARC AS PARC, CD_FORN, NR_DOC AS NR_TIT, NR_DP, ANO, VLR_PARC,
           VLR_DESP_OUTR, VLR_DESC, VLR_JUROS, DT_CAD, DT_VENCTO, DT_PGTO
    FROM PG_CRED;

CREATE VIEW V_PG_CRED_NR_PARC AS
    SELECT CD_EMP, CD_FILIAL, NR_DP, ANO, COUNT(*) AS QT_PARC
    FROM PG_CRED GROUP BY CD_EMP, CD_FILIAL, NR_DP, ANO;

CREATE TABLE PG_DESP_RAT_PG_CRED (
    CD_EMP         INTEGER       NOT NULL,
    CD_FILIAL      INTEGER       NOT NULL,
    NR_DP          BIGINT        NOT NULL,
    ANO            INTEGER       NOT NULL,
    CD_DESP_REC    INTEGER       NOT NULL,
    CD_CENTRO_CTB  INTEGER       NOT NULL,
    VLR_RAT        NUMERIC(15,2),
    PRIMARY KEY (CD_EMP, CD_FILIAL, NR_DP, ANO, CD_DESP_REC, CD_CENTRO_CTB)
);

-- The title's first instalment gives its internal code, supplier, invoice
-- (NR_NF) and registration date; PARC is that instalment's number.
CREATE VIEW V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_PAGAR_CONTABIL AS
    SELECT R.CD_EMP, R.CD_FILIAL, R.ANO, (R.ANO % 100) * 1000000 + R.NR_DP AS NR_DP, R.CD_DESP_REC,
           R.CD_CENTRO_CTB, C.DS_CENTRO_CTB, C.CNT_CENTRO_CTB, R.VLR_RAT AS VLR_RAT_CENTRO_CUSTO,
           C.CD_CENTRO_CTB_REDU, D.CD_CNT_CTB_RED, P.CD_PG_CRED, P.NR_PARC AS PARC, P.DT_CAD, P.NR_DOC AS NR_NF,
           P.CD_FORN
    FROM PG_DESP_RAT_PG_CRED R INNER JOIN CTB_CENTRO_CUSTO C
      ON C.CD_EMP = R.CD_EMP AND C.CD_CENTRO_CTB = R.CD_CENTRO_CTB
    LEFT JOIN GLB_DESP_REC D ON D.CD_EMP = R.CD_EMP AND D.CD_DESP_REC = R.CD_DESP_REC
    LEFT JOIN PG_CRED P ON P.CD_EMP = R.CD_EMP AND P.CD_FILIAL = R.CD_FILIAL AND P.NR_DP = R.NR_DP
      AND P.ANO = R.ANO AND P.NR_PARC = 1;

-- A title's expense per account (ALTERDATA): NR_DP is the number as the
-- movement writes it, cut to its last seven digits.
CREATE VIEW V_PG_DESP_RAT_CONTAS_PAGAR_CONTABIL AS
    SELECT R.CD_EMP, R.CD_FILIAL, P.DT_CAD, R.CD_DESP_REC, P.NR_DOC AS NR_NF, P.CD_FORN,
           ((R.ANO % 100) * 1000000 + R.NR_DP) % 10000000 AS NR_DP, R.ANO, SUM(R.VLR_RAT) AS VLR_RAT_DESP,
           D.CD_CNT_CTB_RED
    FROM PG_DESP_RAT_PG_CRED R
    LEFT JOIN GLB_DESP_REC D ON D.CD_EMP = R.CD_EMP AND D.CD_DESP_REC = R.CD_DESP_REC
    LEFT JOIN PG_CRED P ON P.CD_EMP = R.CD_EMP AND P.CD_FILIAL = R.CD_FILIAL AND P.NR_DP = R.NR_DP
      AND P.ANO = R.ANO AND P.NR_PARC = 1
    GROUP BY R.CD_EMP, R.CD_FILIAL, P.DT_CAD, R.CD_DESP_REC, P.NR_DOC, P.CD_FORN, R.NR_DP, R.ANO, D.CD_CNT_CTB_RED;

-- Invoice and title look-ups by number (Prosoft).
CREATE INDEX EST_NF_ENT_NUMERO ON EST_NF_ENT (CD_FILIAL, NR_NF);
CREATE INDEX EST_NF_SAI_NUMERO ON EST_NF_SAI (CD_FILIAL, NF_NF);
CREATE INDEX PG_CRED_DOCUMENTO ON PG_CRED (CD_FILIAL, NR_DOC);

-- Links of a branch from one plan account (GLB_DESP_REC.CD_DESP_REC) to
-- another, per nature of movement (Prosoft stock movements).
CREATE TABLE GLB_MOV_OP_CNT_CTB_PRC_FILIAL (
    CD_FILIAL         INTEGER      NOT NULL,
    CD_MOV_OP         INTEGER,
    CD_CTA_DEB        INTEGER,
    CD_CTA_CRED       INTEGER,
    CD_CTA_DEB_VINC   INTEGER,
    CD_CTA_CRED_VINC  INTEGER
);

-- Receivables: client instalments received (TP_RECEB 0 store credit paid at
-- the till, 1 a duplicate paid at the bank), and the till's expenses.
CREATE TABLE RC_DP (
    CD_EMP     INTEGER       NOT NULL,
    CD_FILIAL  INTEGER       NOT NULL,
    NR_DP      BIGINT        NOT NULL,
    ANO        INTEGER       NOT NULL,
    NR_PARC    SMALLINT      NOT NULL,
    CD_CLI     INTEGER,
    TP_RECEB   SMALLINT      DEFAULT 0,
    CD_CNT     INTEGER,
    VLR_PARC   NUMERIC(15,2),
    DT_RECEB   DATETIME,
    PRIMARY KEY (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC)
);

CREATE TABLE PDV_CX_DESP (
    CD_EMP       INTEGER       NOT NULL,
    CD_FILIAL    INTEGER       NOT NULL,
    CD_DESP      INTEGER       NOT NULL,
    DT_DESP      DATETIME,
    CD_DESP_REC  INTEGER,
    VLR_DESP     NUMERIC(15,2),
    HIST         VARCHAR(250),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_DESP)
);

-- Sales returns: the inbound invoice of a return linked to the sale's
-- outbound invoice, with the return date and the sale's net value.
CREATE TABLE EST_NF_SAI_NF_ENT (
    CD_EMP       INTEGER       NOT NULL,
    CD_FILIAL    INTEGER       NOT NULL,
    CD_NF_ENT    INTEGER       NOT NULL,
    CD_NF_SAI    INTEGER,
    DT_DEVO      DATETIME,
    VLR_LIQ_VD   NUMERIC(15,2),
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_NF_ENT)
);

CREATE VIEW V_EST_NF_ENT_EXPORT_CONTABIL AS
    SELECT E.CD_EMP, E.CD_FILIAL, E.CD_NF, E.NR_NF, E.DT_ENT, E.DT_CONTABILIZAR, L.DT_DEVO, E.VLR_NF, L.VLR_LIQ_VD
    FROM EST_NF_ENT E INNER JOIN EST_NF_SAI_NF_ENT L
      ON L.CD_EMP = E.CD_EMP AND L.CD_FILIAL = E.CD_FILIAL AND L.CD_NF_ENT = E.CD_NF;

-- Accounting export configuration: clients' store-credit sale models.
CREATE TABLE RC_CLI_CREDIARIO (
    CD_EMP      INTEGER      NOT NULL,
    CD_CLI      INTEGER      NOT NULL,
    CD_MDL_VD   INTEGER,
    PRIMARY KEY (CD_EMP, CD_CLI)
);

-- Ledger accounts of each branch by branch-account type (0 to 64). The
-- replication copies rows by position, so the column order is fixed.
CREATE TABLE PRC_FILIAL_CNT_CTB (
    CD_EMP          INTEGER      NOT NULL,
    CD_FILIAL       INTEGER      NOT NULL,
    TP_CNT_CTB      SMALLINT     NOT NULL,
    CD_CTB_CNT      VARCHAR(30),
    CD_CTB_CNT_RED  INTEGER,
    CD_CENTRO_CTB   INTEGER
);

-- Code-and-description registers kept by the generic register form, with
-- the extra columns of the tables that have them. The accounting movement
-- reads a bank by CD_BC and DS_BC.
CREATE TABLE BC_BANCO (
    CD_EMP                   INTEGER      NOT NULL,
    CD_BANCO                 INTEGER      NOT NULL,
    NM_BANCO                 VARCHAR(60),
    STS_BANCO                SMALLINT     DEFAULT 0,
    QTD_NF_IMPRESSAO_BOLETO  INTEGER      DEFAULT 0,
    CD_BC                    INTEGER,
    DS_BC                    VARCHAR(60),
    PRIMARY KEY (CD_EMP, CD_BANCO)
);

CREATE TABLE PRC_REGIAO_FISCAL (
    CD_REGIAO_FISCAL           INTEGER      NOT NULL PRIMARY KEY,
    DS_REGIAO_FISCAL           VARCHAR(60),
    TIPO_REGIME_EMPRESA        SMALLINT,
    FLAG_FRETE_BASE_ICMS       SMALLINT     DEFAULT 0,
    FLAG_GERAR_IMPOSTO_RETIDO  SMALLINT     DEFAULT 0
);

CREATE TABLE GLB_ESPECIALIDADES (
    CD_ESPECIALIDADE  VARCHAR(6)   NOT NULL PRIMARY KEY,
    DS_ESPECIALIDADE  VARCHAR(60),
    SIGLA             VARCHAR(10),
    DT_CAD            DATETIME,
    DT_ULT_ALT        DATETIME
);

CREATE TABLE EST_ARV_MERC_PAPEL (
    CD_EMP    INTEGER      NOT NULL,
    CD_PAPEL  INTEGER      NOT NULL,
    DS_PAPEL  VARCHAR(60),
    TP_PAPEL  SMALLINT     DEFAULT 0,
    PRIMARY KEY (CD_EMP, CD_PAPEL)
);

-- Shelves and drawers of the stock, and the rows that use them.
CREATE TABLE EST_PROD_PRT (
    CD_EMP  INTEGER      NOT NULL,
    CD_PRT  INTEGER      NOT NULL,
    DS_PRT  VARCHAR(60),
    PRIMARY KEY (CD_EMP, CD_PRT)
);

CREATE TABLE EST_PROD_GVT (
    CD_EMP  INTEGER      NOT NULL,
    CD_GVT  INTEGER      NOT NULL,
    DS_GVT  VARCHAR(60),
    PRIMARY KEY (CD_EMP, CD_GVT)
);

CREATE TABLE EST_PROD_PRT_PRC_FILIAL (
    CD_EMP     INTEGER NOT NULL,
    CD_PRT     INTEGER NOT NULL,
    CD_FILIAL  INTEGER NOT NULL,
    PRIMARY KEY (CD_EMP, CD_PRT, CD_FILIAL)
);

CREATE TABLE EST_PROD_GVT_PRC_FILIAL (
    CD_EMP     INTEGER NOT NULL,
    CD_GVT     INTEGER NOT NULL,
    CD_FILIAL  INTEGER NOT NULL,
    PRIMARY KEY (CD_EMP, CD_GVT, CD_FILIAL)
);

CREATE TABLE EST_PROD_PRT_GRP_RESSUPRIMENTO_CPL (
    CD_EMP     INTEGER NOT NULL,
    CD_PRT     INTEGER NOT NULL,
    CD_GRUPO   INTEGER NOT NULL,
    PRIMARY KEY (CD_EMP, CD_PRT, CD_GRUPO)
);

-- E-commerce departments, categories and sub-categories.
CREATE TABLE EST_PROD_DEPARTAMENTO_ECOMMERCE (
    CD_DPTO  INTEGER      NOT NULL PRIMARY KEY,
    DS_DPTO  VARCHAR(60)
);

CREATE TABLE EST_PROD_CATEGORIA_ECOMMERCE (
    CD_CATEG  INTEGER      NOT NULL PRIMARY KEY,
    DS_CATEG  VARCHAR(60)
);

CREATE TABLE EST_PROD_SUB_CATEGORIA_ECOMMERCE (
    CD_SUB_CATEG  INTEGER      NOT NULL PRIMARY KEY,
    DS_SUB_CATEG  VARCHAR(60)
);

-- Client classes of the price discounts.
CREATE TABLE EST_PROD_PRECO_DESC_CLAS_CLIENTE (
    CD_CLAS_CLIENTE      INTEGER      NOT NULL PRIMARY KEY,
    DS_CLAS_CLIENTE      VARCHAR(60),
    CD_USU               INTEGER,
    DT_CAD               DATETIME,
    FLAG_PRECO_GRATUITO  SMALLINT     DEFAULT 0
);

-- Internal messages between branches (STS_MSG 1 received).
CREATE TABLE GLB_EMAIL (
    CD_EMP     INTEGER       NOT NULL,
    CD_FILIAL  INTEGER       NOT NULL,
    CD_CTR     INTEGER       NOT NULL,
    DE         VARCHAR(100),
    PARA       VARCHAR(100),
    ASSUNTO    VARCHAR(100),
    MENSAGEM   VARCHAR(4000),
    STS_MSG    SMALLINT      DEFAULT 0,
    PRIMARY KEY (CD_EMP, CD_FILIAL, CD_CTR)
);

-- Indexes of the movement selections by branch, day and till (the fiscal
-- file's Z reductions, coupons and invoices, the accounting movement), as the
-- suite's server has them: no selection of a run reads a whole movement table.
CREATE INDEX IX_PDV_MAPA_RESUMO_DIA ON PDV_MAPA_RESUMO (CD_FILIAL, DT_ECF, CD_CX);
CREATE INDEX IX_PDV_MAPA_RESUMO_CPL ON PDV_MAPA_RESUMO_CPL (CD_EMP, CD_FILIAL, CD_CTR);
CREATE INDEX IX_PDV_VD_DIA ON PDV_VD (CD_FILIAL, DT_VD, CD_CX);
CREATE INDEX IX_PDV_VD_CUPOM ON PDV_VD (CD_FILIAL, CD_VD);
CREATE INDEX IX_PDV_VD_IT_CUPOM ON PDV_VD_IT (CD_FILIAL, CD_VD);
CREATE INDEX IX_EST_PROD_UN_MED_CTR ON EST_PROD_UN_MED (CD_EMP, CD_CTR_UN);
CREATE INDEX IX_EST_NF_ENT_DIA ON EST_NF_ENT (CD_FILIAL, DT_ENT);
CREATE INDEX IX_EST_NF_SAI_DIA ON EST_NF_SAI (CD_FILIAL, DT_EMI_NF);
CREATE INDEX IX_PDV_VD_EST_NF_SAI_CUPOM ON PDV_VD_EST_NF_SAI (CD_EMP, CD_FILIAL, CD_VD);
CREATE INDEX IX_CTB_EXP_MOV_DIA ON CTB_EXP_MOV (CD_FILIAL_EXPORT, DT_MOV);
