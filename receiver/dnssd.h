#ifndef RECEIVER_DNSSD_H
#define RECEIVER_DNSSD_H
/* Service registration over the DNS-SD client library (avahi's dns_sd compatibility library), loaded by name,
 * and the process's Ed25519 key pair. */

#ifdef __cplusplus
extern "C" {
#endif

#define DNSSD_ERROR_NONE 0
#define DNSSD_ERROR_OUTOFMEM 2
#define DNSSD_ERROR_LIBNOTFOUND 3
#define DNSSD_ERROR_PROCNOTFOUND 4

typedef struct dnssd_s dnssd_t;

/* Makes a new process key pair first, then binds the library; null with the error set when that fails. */
dnssd_t* dnssd_service_new(int* error);
void dnssd_service_destroy(dnssd_t* dnssd);

/* 1 registered, -1 or -2 for a name that does not fit, -3 when the library refused the registration. */
int dnssd_service_register_raop(dnssd_t* dnssd, const char* name, unsigned short port, const char* hwaddr,
                                int hwaddrlen, const char* password);
int dnssd_service_register_airplay(dnssd_t* dnssd, const char* name, unsigned short port, const char* hwaddr,
                                   int hwaddrlen);
void dnssd_service_unregister_raop(dnssd_t* dnssd);
void dnssd_service_unregister_airplay(dnssd_t* dnssd);

/* The process key pair (all zero before the first dnssd_service_new). */
void dnssd_get_process_keys(unsigned char public_key[32], unsigned char private_key[64]);

/* Test seam: the library file (null restores libdns_sd.so.1). */
void dnssd_set_library_file(const char* file);

#ifdef __cplusplus
}
#endif

#endif
