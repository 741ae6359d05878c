#pragma once

// Kind codes of model elements (CDBCElement::m_kind). 5 and 6 are not kinds:
// they are creation codes of CDBCDataElementManager::CreateElement.
enum ElementKind : int {
    KIND_NONE = 0,
    KIND_BUS = 1,
    KIND_NODE = 2,
    KIND_MESSAGE = 3,
    KIND_SIGNAL = 4,
    KIND_NODE_GROUP = 7,
    KIND_MESSAGE_GROUP = 8,
    KIND_SIGNAL_GROUP = 9,
};

// Creation codes accepted by CDBCDataElementManager::CreateElement.
enum CreationCode : int {
    CREATE_BUS = 1,
    CREATE_NODE = 2,
    CREATE_MESSAGE = 3,
    CREATE_SIGNAL = 4,
    CREATE_SWITCH_SIGNAL = 5,
    CREATE_MULTIPLEXED_SIGNAL = 6,
};

// Multiplexing role of a signal (CSIGData::m_muxRole).
enum MuxRole : int {
    MUX_PLAIN = 0,
    MUX_SWITCH = 1,
    MUX_MULTIPLEXED = 2,
};

// Byte order of a signal in the model (CSIGData::m_byteOrder).
enum ByteOrder : int {
    BYTE_ORDER_INTEL = 0,
    BYTE_ORDER_MOTOROLA = 1,
};
