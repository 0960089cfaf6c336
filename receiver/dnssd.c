#include "receiver/dnssd.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/crypto/Crypto.h"
#include "receiver/logger.h"

#define DEFAULT_LIBRARY "libdns_sd.so.1"

/* The dns_sd interface's own types, as its header lays them out. */
typedef void* DNSServiceRef;
typedef union {
    char PrivateData[16];
    char* ForceNaturalAlignment;
} TXTRecordRef;
typedef int32_t (*DNSServiceRegister_t)(DNSServiceRef* ref, uint32_t flags, uint32_t interface_index, const char* name,
                                        const char* regtype, const char* domain, const char* host, uint16_t port,
                                        uint16_t txt_length, const void* txt_record, void* callback, void* context);
typedef void (*DNSServiceRefDeallocate_t)(DNSServiceRef ref);
typedef void (*TXTRecordCreate_t)(TXTRecordRef* txt, uint16_t buffer_length, void* buffer);
typedef int32_t (*TXTRecordSetValue_t)(TXTRecordRef* txt, const char* key, uint8_t value_size, const void* value);
typedef uint16_t (*TXTRecordGetLength_t)(const TXTRecordRef* txt);
typedef const void* (*TXTRecordGetBytesPtr_t)(const TXTRecordRef* txt);
typedef void (*TXTRecordDeallocate_t)(TXTRecordRef* txt);

struct dnssd_s {
    void* module;
    logger_t* logger;
    DNSServiceRegister_t DNSServiceRegister;
    DNSServiceRefDeallocate_t DNSServiceRefDeallocate;
    TXTRecordCreate_t TXTRecordCreate;
    TXTRecordSetValue_t TXTRecordSetValue;
    TXTRecordGetLength_t TXTRecordGetLength;
    TXTRecordGetBytesPtr_t TXTRecordGetBytesPtr;
    TXTRecordDeallocate_t TXTRecordDeallocate;
    DNSServiceRef raop_service;
    DNSServiceRef airplay_service;
};

static pthread_mutex_t keys_lock = PTHREAD_MUTEX_INITIALIZER;
static unsigned char process_public_key[32];
static unsigned char process_private_key[64];
static char library_file[512] = DEFAULT_LIBRARY;

void dnssd_get_process_keys(unsigned char public_key[32], unsigned char private_key[64]) {
    pthread_mutex_lock(&keys_lock);
    memcpy(public_key, process_public_key, 32);
    memcpy(private_key, process_private_key, 64);
    pthread_mutex_unlock(&keys_lock);
}

static void make_process_keys(void) {
    unsigned char seed[32];
    ed25519_create_seed(seed);
    pthread_mutex_lock(&keys_lock);
    ed25519_create_keypair(process_public_key, process_private_key, seed);
    pthread_mutex_unlock(&keys_lock);
    memset(seed, 0, sizeof seed);
}

void dnssd_set_library_file(const char* file) {
    snprintf(library_file, sizeof library_file, "%s", file != NULL ? file : DEFAULT_LIBRARY);
}

static void set_error(int* error, int value) {
    if (error != NULL) {
        *error = value;
    }
}

static int resolve(void* module, const char* name, void* out) {
    void* symbol = dlsym(module, name);
    memcpy(out, &symbol, sizeof symbol);
    return symbol != NULL;
}

dnssd_t* dnssd_service_new(int* error) {
    make_process_keys();
    set_error(error, DNSSD_ERROR_NONE);
    dnssd_t* dnssd = calloc(1, sizeof(dnssd_t));
    if (dnssd == NULL) {
        set_error(error, DNSSD_ERROR_OUTOFMEM);
        return NULL;
    }
    dnssd->module = dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
    if (dnssd->module == NULL) {
        set_error(error, DNSSD_ERROR_LIBNOTFOUND);
        free(dnssd);
        return NULL;
    }
    if (!resolve(dnssd->module, "DNSServiceRegister", &dnssd->DNSServiceRegister) ||
        !resolve(dnssd->module, "DNSServiceRefDeallocate", &dnssd->DNSServiceRefDeallocate) ||
        !resolve(dnssd->module, "TXTRecordCreate", &dnssd->TXTRecordCreate) ||
        !resolve(dnssd->module, "TXTRecordSetValue", &dnssd->TXTRecordSetValue) ||
        !resolve(dnssd->module, "TXTRecordGetLength", &dnssd->TXTRecordGetLength) ||
        !resolve(dnssd->module, "TXTRecordGetBytesPtr", &dnssd->TXTRecordGetBytesPtr) ||
        !resolve(dnssd->module, "TXTRecordDeallocate", &dnssd->TXTRecordDeallocate)) {
        set_error(error, DNSSD_ERROR_PROCNOTFOUND);
        dlclose(dnssd->module);
        free(dnssd);
        return NULL;
    }
    dnssd->logger = logger_init();
    return dnssd;
}

void dnssd_service_destroy(dnssd_t* dnssd) {
    if (dnssd == NULL) {
        return;
    }
    dnssd_service_unregister_raop(dnssd);
    dnssd_service_unregister_airplay(dnssd);
    dlclose(dnssd->module);
    logger_destroy(dnssd->logger);
    free(dnssd);
}

static void set_text(dnssd_t* dnssd, TXTRecordRef* txt, const char* key, const char* value) {
    dnssd->TXTRecordSetValue(txt, key, (uint8_t)strlen(value), value);
}

/* Hex of the hardware address, "@", the name; -1 or -2 when it does not fit. */
static int instance_name(char name_out[256], const char* hwaddr, int hwaddrlen, const char* name) {
    if (hwaddrlen < 0 || hwaddrlen * 2 + 1 > 256) {
        return -1;
    }
    int length = 0;
    for (int i = 0; i < hwaddrlen; i++) {
        length += snprintf(name_out + length, (size_t)(256 - length), "%02X", (unsigned char)hwaddr[i]);
    }
    if (length + 1 + strlen(name) + 1 > 256) {
        return -2;
    }
    snprintf(name_out + length, (size_t)(256 - length), "@%s", name);
    return 0;
}

static int register_service(dnssd_t* dnssd, DNSServiceRef* ref, const char* full_name, const char* type,
                            unsigned short port, TXTRecordRef* txt) {
    const int32_t result = dnssd->DNSServiceRegister(ref, 0, 0, full_name, type, NULL, NULL, htons(port),
                                                     dnssd->TXTRecordGetLength(txt), dnssd->TXTRecordGetBytesPtr(txt),
                                                     NULL, NULL);
    dnssd->TXTRecordDeallocate(txt);
    if (result != 0) {
        /* The player goes on unadvertised; say why. */
        receiver_log(dnssd->logger, LOGGER_ERR, "Registering %s as %s failed: %d", full_name, type, (int)result);
        *ref = NULL;
        return -3;
    }
    return 1;
}

int dnssd_service_register_raop(dnssd_t* dnssd, const char* name, unsigned short port, const char* hwaddr,
                                int hwaddrlen, const char* password) {
    if (dnssd == NULL || name == NULL || hwaddr == NULL) {
        return -1;
    }
    char full_name[256];
    const int fits = instance_name(full_name, hwaddr, hwaddrlen, name);
    if (fits != 0) {
        return fits;
    }
    unsigned char public_key[32];
    unsigned char private_key[64];
    dnssd_get_process_keys(public_key, private_key);
    memset(private_key, 0, sizeof private_key);
    char public_hex[65];
    for (int i = 0; i < 32; i++) {
        snprintf(public_hex + 2 * i, 3, "%02x", public_key[i]);
    }

    TXTRecordRef txt;
    dnssd->TXTRecordCreate(&txt, 0, NULL);
    set_text(dnssd, &txt, "txtvers", "1");
    set_text(dnssd, &txt, "ch", "2");
    set_text(dnssd, &txt, "cn", "0,1,3");
    set_text(dnssd, &txt, "et", "0,3,5");
    set_text(dnssd, &txt, "sv", "false");
    set_text(dnssd, &txt, "da", "true");
    set_text(dnssd, &txt, "sr", "44100");
    set_text(dnssd, &txt, "ss", "16");
    set_text(dnssd, &txt, "pw", password != NULL ? "true" : "false");
    set_text(dnssd, &txt, "vn", "3");
    set_text(dnssd, &txt, "tp", "UDP");
    set_text(dnssd, &txt, "md", "0,1,2");
    set_text(dnssd, &txt, "vs", "220.68");
    set_text(dnssd, &txt, "sm", "false");
    set_text(dnssd, &txt, "ek", "1");
    set_text(dnssd, &txt, "sf", "0x4");
    set_text(dnssd, &txt, "am", "AppleTV2,1");
    set_text(dnssd, &txt, "pk", public_hex);
    return register_service(dnssd, &dnssd->raop_service, full_name, "_raop._tcp", port, &txt);
}

int dnssd_service_register_airplay(dnssd_t* dnssd, const char* name, unsigned short port, const char* hwaddr,
                                   int hwaddrlen) {
    if (dnssd == NULL || name == NULL || hwaddr == NULL || hwaddrlen < 0 || hwaddrlen > 6) {
        return -1;
    }
    char device_id[18] = "";
    for (int i = 0; i < hwaddrlen; i++) {
        snprintf(device_id + 3 * i, sizeof device_id - (size_t)(3 * i), i + 1 < hwaddrlen ? "%02X:" : "%02X",
                 (unsigned char)hwaddr[i]);
    }
    TXTRecordRef txt;
    dnssd->TXTRecordCreate(&txt, 0, NULL);
    set_text(dnssd, &txt, "deviceid", device_id);
    set_text(dnssd, &txt, "features", "0x5A7FFFF7,0x1E");
    set_text(dnssd, &txt, "model", "AppleTV2,1");
    set_text(dnssd, &txt, "srcvers", "220.68");
    return register_service(dnssd, &dnssd->airplay_service, name, "_airplay._tcp", port, &txt);
}

static void unregister(dnssd_t* dnssd, DNSServiceRef* ref) {
    if (dnssd != NULL && *ref != NULL) {
        dnssd->DNSServiceRefDeallocate(*ref);
        *ref = NULL;
    }
}

void dnssd_service_unregister_raop(dnssd_t* dnssd) {
    if (dnssd != NULL) {
        unregister(dnssd, &dnssd->raop_service);
    }
}

void dnssd_service_unregister_airplay(dnssd_t* dnssd) {
    if (dnssd != NULL) {
        unregister(dnssd, &dnssd->airplay_service);
    }
}
