/* A DNS-SD library that refuses every registration, or (DNSSD_STAND_IN_PARTIAL) lacks most entry points. */
#include <stdint.h>
#include <string.h>

int32_t DNSServiceRegister(void** ref, uint32_t flags, uint32_t interface_index, const char* name,
                           const char* regtype, const char* domain, const char* host, uint16_t port,
                           uint16_t txt_length, const void* txt_record, void* callback, void* context);

int32_t DNSServiceRegister(void** ref, uint32_t flags, uint32_t interface_index, const char* name,
                           const char* regtype, const char* domain, const char* host, uint16_t port,
                           uint16_t txt_length, const void* txt_record, void* callback, void* context) {
    (void)flags, (void)interface_index, (void)name, (void)regtype, (void)domain, (void)host, (void)port;
    (void)txt_length, (void)txt_record, (void)callback, (void)context;
    *ref = NULL;
    return -65537;
}

#ifndef DNSSD_STAND_IN_PARTIAL
typedef union {
    char PrivateData[16];
    char* ForceNaturalAlignment;
} TXTRecordRef;

void DNSServiceRefDeallocate(void* ref);
void TXTRecordCreate(TXTRecordRef* txt, uint16_t buffer_length, void* buffer);
int32_t TXTRecordSetValue(TXTRecordRef* txt, const char* key, uint8_t value_size, const void* value);
uint16_t TXTRecordGetLength(const TXTRecordRef* txt);
const void* TXTRecordGetBytesPtr(const TXTRecordRef* txt);
void TXTRecordDeallocate(TXTRecordRef* txt);

void DNSServiceRefDeallocate(void* ref) {
    (void)ref;
}
void TXTRecordCreate(TXTRecordRef* txt, uint16_t buffer_length, void* buffer) {
    (void)buffer_length, (void)buffer;
    memset(txt, 0, sizeof *txt);
}
int32_t TXTRecordSetValue(TXTRecordRef* txt, const char* key, uint8_t value_size, const void* value) {
    (void)txt, (void)key, (void)value_size, (void)value;
    return 0;
}
uint16_t TXTRecordGetLength(const TXTRecordRef* txt) {
    (void)txt;
    return 0;
}
const void* TXTRecordGetBytesPtr(const TXTRecordRef* txt) {
    (void)txt;
    return "";
}
void TXTRecordDeallocate(TXTRecordRef* txt) {
    (void)txt;
}
#endif
