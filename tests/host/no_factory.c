/* A shared object that loads like a module but exports no factory: what a
 * host finds when --module names the wrong library. */
int jwtgen_test_not_a_factory(void);

int jwtgen_test_not_a_factory(void)
{
    return 0;
}
