! Reference outputs of formatted writes, for the formatter's tests.
!
! Every case is written on standard output as
!   @@ <format>
!   @I <integer> | @R <16 hex digits of the double> | @A <length> <text> | @L T/F
!   @=
!   <the records the write produced>
!   @end
! so that the table describes itself: the test rebuilds the items from it and
! compares its own records with the ones below "@=".
module oracle
  implicit none
  integer, parameter :: dp = kind(1.0d0), maxit = 40
  integer :: ni, nr, na, nl
  integer :: iv(maxit)
  real(dp) :: rv(maxit)
  character(len=40) :: av(maxit)
  integer :: al(maxit)
  logical :: lv(maxit)
  character(len=maxit) :: shape
  integer :: ns
  character(len=200) :: fm
contains
  subroutine begin(f)
    character(len=*), intent(in) :: f
    fm = f
    ni = 0; nr = 0; na = 0; nl = 0; ns = 0; shape = ' '
  end subroutine
  subroutine i(v)
    integer, intent(in) :: v
    ni = ni + 1; iv(ni) = v; ns = ns + 1; shape(ns:ns) = 'I'
  end subroutine
  subroutine r(v)
    real(dp), intent(in) :: v
    nr = nr + 1; rv(nr) = v; ns = ns + 1; shape(ns:ns) = 'R'
  end subroutine
  subroutine a(v)
    character(len=*), intent(in) :: v
    na = na + 1; av(na) = v; al(na) = len(v); ns = ns + 1; shape(ns:ns) = 'A'
  end subroutine
  subroutine l(v)
    logical, intent(in) :: v
    nl = nl + 1; lv(nl) = v; ns = ns + 1; shape(ns:ns) = 'L'
  end subroutine
  ! Describe the case, then write its items with its format.
  subroutine go()
    integer :: k, ki, kr, ka, kl
    integer(8) :: bits
    write(*,'(A,A)') '@@ ', trim(fm)
    ki = 0; kr = 0; ka = 0; kl = 0
    do k = 1, ns
      select case (shape(k:k))
      case ('I')
        ki = ki + 1; write(*,'(A,I0)') '@I ', iv(ki)
      case ('R')
        kr = kr + 1; bits = transfer(rv(kr), bits); write(*,'(A,Z16.16)') '@R ', bits
      case ('A')
        ka = ka + 1; write(*,'(A,I0,1X,A)') '@A ', al(ka), av(ka)(1:al(ka))
      case ('L')
        kl = kl + 1; write(*,'(A,L1)') '@L ', lv(kl)
      end select
    end do
    write(*,'(A)') '@='
    select case (trim(shape))
    case ('')
      write(*, fm)
    case ('I')
      write(*, fm) iv(1)
    case ('II', 'III', 'IIII', 'IIIII', 'IIIIII', 'IIIIIII', 'IIIIIIII', 'IIIIIIIII', 'IIIIIIIIII')
      write(*, fm) iv(1:ni)
    case ('R')
      write(*, fm) rv(1)
    case ('RR', 'RRR', 'RRRR', 'RRRRR', 'RRRRRR', 'RRRRRRR')
      write(*, fm) rv(1:nr)
    case ('A')
      write(*, fm) av(1)(1:al(1))
    case ('L')
      write(*, fm) lv(1)
    case ('AI')
      write(*, fm) av(1)(1:al(1)), iv(1)
    case ('AII', 'AIII', 'AIIII', 'AIIIIII', 'AIIIIIIIII')
      write(*, fm) av(1)(1:al(1)), iv(1:ni)
    case ('IR')
      write(*, fm) iv(1), rv(1)
    case ('IRIR')
      write(*, fm) iv(1), rv(1), iv(2), rv(2)
    case ('IRIRIRIRI')
      write(*, fm) iv(1), rv(1), iv(2), rv(2), iv(3), rv(3), iv(4), rv(4), iv(5)
    case ('AR')
      write(*, fm) av(1)(1:al(1)), rv(1)
    case ('ARRR')
      write(*, fm) av(1)(1:al(1)), rv(1:3)
    case ('AIR', 'AIRR', 'AIRRR')
      write(*, fm) av(1)(1:al(1)), iv(1), rv(1:nr)
    case ('AIRAIR')
      write(*, fm) av(1)(1:al(1)), iv(1), rv(1), av(2)(1:al(2)), iv(2), rv(2)
    case ('AAA')
      write(*, fm) av(1)(1:al(1)), av(2)(1:al(2)), av(3)(1:al(3))
    case ('ILR')
      write(*, fm) iv(1), lv(1), rv(1)
    case default
      write(*,'(A,A)') 'unhandled shape ', trim(shape)
      stop 1
    end select
    write(*,'(A)') '@end'
  end subroutine
end module

program fmt_oracle
  use oracle
  implicit none
  integer, parameter :: nrf = 27, nif = 9
  real(dp) :: vals(40)
  integer :: ivals(14)
  character(len=16) :: rfmt(nrf), ifmt(nif)
  integer :: nv, j, k

  ! Reals: zero of both signs, extremes, values at and around the rounding
  ! point of the fields below, values that overflow them.
  vals(1:40) = [ 0.0_dp, -0.0_dp, tiny(1.0_dp), huge(1.0_dp), 1.0e-310_dp, &
      1.0_dp, -1.0_dp, 0.5_dp, -0.5_dp, 0.0625_dp, 0.0005_dp, 2.5_dp, 3.5_dp, &
      1.0005_dp, 123.4565_dp, 9.9995_dp, 9.99995_dp, 99999.9995_dp, 999999.9_dp, &
      0.1_dp, 0.09999999_dp, 0.099999949_dp, 0.0999999999_dp, 999999.5_dp, 999999.4_dp, &
      3.141592653589793_dp, -2.718281828459045_dp, 1.0e10_dp, -1.234e-5_dp, 1.0e-100_dp, &
      1.0e100_dp, 6.02214076e23_dp, 1.5e-3_dp, -123456.789_dp, 1.0e-99_dp, 9.99999e99_dp, &
      12345678.9_dp, 0.1e-1_dp, 99.99996_dp, 1.0e300_dp ]
  nv = 40
  rfmt = [character(len=16) :: '(F10.3)', '(F8.0)', '(F5.2)', '(F4.1)', '(1PF10.3)', '(-1PF10.3)', &
      '(E12.4)', '(E10.4)', '(E9.3)', '(1PE12.4)', '(2PE12.4)', '(-1PE12.4)', '(E12.4E3)', &
      '(ES12.4)', '(D15.9)', '(1PD15.9)', '(G15.6)', '(1PG15.6)', '(G10.3)', '(G12.5E3)', &
      '(2PG15.6)', '(E15.7E1)', '(F20.10)', '(ES15.7E4)', '(G9.2)', '(D12.4)', '(F0.3)' ]
  do k = 1, nrf
    do j = 1, nv
      call begin(trim(rfmt(k))); call r(vals(j)); call go()
    end do
  end do

  ivals = [ 0, 1, -1, 7, 123, -45, 12345, 123456, -12345, 99999, -9999, &
      2147483647, -2147483647 - 1, 305419896 ]
  ifmt = [character(len=16) :: '(I5)', '(I8.3)', '(I1)', '(I5.0)', '(I0)', '(Z8)', '(Z8.8)', '(Z4)', '(Z12.6)' ]
  do k = 1, nif
    do j = 1, 14
      call begin(trim(ifmt(k))); call i(ivals(j)); call go()
    end do
  end do

  ! Texts and logicals.
  call begin('(A8)'); call a('abc'); call go()
  call begin('(A8)'); call a('abcdefghijk'); call go()
  call begin('(A8)'); call a('abcdefgh'); call go()
  call begin('(A)'); call a('  lead and trail  '); call go()
  call begin('(A1)'); call a('xyz'); call go()
  call begin('(1X,A3,"|")'); call a(''); call go()
  call begin('(L1)'); call l(.true.); call go()
  call begin('(L4)'); call l(.false.); call go()

  ! Literals, positioning, records and groups.
  call begin('(''x='',I3,'' y='',I3)'); call i(4); call go()
  call begin('(''x='',I3,'' y='',I3)'); call i(4); call i(-5); call go()
  call begin('("say ""hi""",I2,'' it''''s'')'); call i(3); call go()
  call begin('(''1'',I4)'); call i(77); call go()
  call begin('(''0'',''Title'')'); call go()
  call begin('(5X,I3,5X)'); call i(1); call go()
  call begin('(I3,5X,''|'')'); call i(1); call go()
  call begin('(I3/)'); call i(1); call go()
  call begin('(I3,/,I3)'); call i(1); call i(2); call go()
  call begin('(I3,2/,I3)'); call i(1); call i(2); call go()
  call begin('(''a''//''b'')'); call go()
  call begin('(T10,I3,TL6,I2,TR2,''x'')'); call i(123); call i(45); call go()
  call begin('(''['',T10,'']'')'); call go()
  call begin('(I3,:,'', next'')'); call i(1); call go()
  call begin('(I3,'', next'')'); call i(1); call go()
  call begin('(''a'',I3,''b'')'); call go()
  call begin('(1X,''no items'')'); call go()
  call begin('(I5,I5)'); call i(1); call i(2); call i(3); call i(4); call i(5); call go()
  call begin('(3I4)'); call i(1); call i(2); call i(3); call i(4); call i(5); call i(6); call i(7); call go()
  call begin('(A,3(1X,I4))'); call a('n:'); call i(1); call i(2); call i(3); call i(4); call i(5); call i(6)
  call i(7); call i(8); call i(9); call go()
  call begin('(1X,2(I3,F6.2))'); call i(1); call r(1.5_dp); call i(2); call r(2.25_dp); call i(3); call r(-3.125_dp)
  call i(4); call r(4.0_dp); call i(5); call go()
  call begin('(1X,A,I3,F6.2,'' end'')'); call a('v'); call i(1); call r(1.5_dp); call a('w'); call i(2)
  call r(2.5_dp); call go()
  call begin('(A,(1X,I2,''/'',I2))'); call a('p'); call i(1); call i(2); call i(3); call i(4); call go()
  call begin('(1X,''h'',2(/,1X,I3))'); call i(1); call i(2); call i(3); call i(4); call go()
  call begin('(1X,2(''<'',I2,''>''),''!'')'); call i(1); call i(2); call i(3); call go()
  call begin('(2(1X,2(I2,'','')),''|'')'); call i(1); call i(2); call i(3); call i(4); call i(5); call go()
  call begin('(1X,1P,2E12.4,F8.3)'); call r(1.5_dp); call r(-2.5e-3_dp); call r(0.25_dp); call go()
  call begin('(1X,1PE12.4,0PF8.3,E12.4)'); call r(1.5_dp); call r(0.25_dp); call r(0.25_dp); call go()
  call begin('(1P,E10.3,(2X,E10.3,F6.2))'); call r(1.5_dp); call r(2.5_dp); call r(3.5_dp); call r(4.5_dp)
  call r(5.5_dp); call go()
  call begin('(1X,I3,L3,G12.4)'); call i(5); call l(.true.); call r(12.5_dp); call go()
  call begin('(1X,3A4)'); call a('ab'); call a('cdefg'); call a('hijk'); call go()
  call begin('(2X,A3,I5,6D10.3)'); call a('RPP'); call i(1); call r(-10.0_dp); call r(10.0_dp); call r(0.0_dp)
  call go()
  call begin('(2X,A3,I5,1P,6D20.13)'); call a('END'); call i(3); call r(1.0_dp); call r(-2.0e-20_dp); call go()
  call begin('('' RM64 INITIALIZED:'',2X,2I10,2X,2I10)'); call i(1234); call i(5678); call i(0); call i(-1)
  call go()
  call begin('(1X,A,I8)'); call a('Starting location:'); call i(42); call go()
  call begin('(1X,G10.3,G10.3E1,G8.1)'); call r(0.5_dp); call r(5.0e10_dp); call r(99.0_dp); call go()
  call begin('(1X,4Z9)'); call i(-1); call i(0); call i(255); call i(-2147483647 - 1); call go()
  call begin('(I4,:,'' ; '')'); call i(1); call i(2); call i(3); call go()
end program
